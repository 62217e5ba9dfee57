/*
 * Carries out desktop requests through Qt, converting the callers' standard strings to Qt's types
 * on the way. The methods keep no state, so one shared instance serves all callers.
 */
#include "common/UQtDesktopServices.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace Kelvo::Common {

void TQtDesktopServices::SetClipboardText(const std::u16string& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdU16String(text));
}

bool TQtDesktopServices::OpenFile(const std::string& path) {
    // fromLocalFile takes the text as a plain path, so a "#" in a file name is not read as the
    // start of a URL fragment.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

bool TQtDesktopServices::OpenUrl(const std::u16string& url) {
    QUrl address(QString::fromStdU16String(url));
    return address.isValid() && QDesktopServices::openUrl(address);
}

bool TQtDesktopServices::SendMail(const std::u16string& address) {
    QUrl mail;
    // Scheme and path are set separately so that a "?" in the address stays part of it and cannot
    // begin mail header fields.
    mail.setScheme("mailto");
    mail.setPath(QString::fromStdU16String(address));
    return QDesktopServices::openUrl(mail);
}

bool TQtDesktopServices::StartProgram(const std::string& program) {
    return QProcess::startDetached(QString::fromStdString(program), {});
}

void TQtDesktopServices::ShowError(const std::u16string& caption, const std::u16string& text) {
    // The modal dialog comes first, so the error box opens above the window that currently holds
    // the input.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox::critical(parent, QString::fromStdU16String(caption),
                          QString::fromStdU16String(text), QMessageBox::Ok);
}

IDesktopServices& QtDesktopServices() {
    static TQtDesktopServices services;
    return services;
}

} // namespace Kelvo::Common
