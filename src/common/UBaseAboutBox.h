#pragma once

#include <functional>
#include <string>

#include <QDialog>

#include "common/UDesktopServices.h"

class QLabel;
class QPushButton;
class QTabWidget;

// The About box: product, version and copyright, the machine's processor, system and memory,
// and the maker's contact details with links that open mail, web page and map.
namespace Kelvo::Common {

class TBaseAboutDialog : public QDialog {
public:
    // Shows the About box of the module file (empty: this program's own module) modally, centred
    // on its owner or, with centreOnDesktop, on the screen. Services open the links; null takes
    // the toolkit's.
    static void ShowAbout(QWidget* owner, bool centreOnDesktop, const std::string& fileName,
                          IDesktopServices* services = nullptr);

    TBaseAboutDialog(QWidget* owner, IDesktopServices& services);

    // Fills the window from the module last given to ShowAbout, the machine and the clock.
    void FormCreate();
    void SystemInfoButtonClick();
    void EMailLabelClick();
    void WebPageLabelClick();
    void AddressLabelClick();

private:
    QLabel* Label(QWidget* parent, const char* name, int x, int y, const QString& text = {});
    QLabel* LinkLabel(QWidget* parent, const char* name, int x, int y,
                      std::function<void()> onClick);
    void LayoutMemoryTable();

    IDesktopServices& Services;
    QLabel* Icon = nullptr;
    QLabel* Logo = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;
    QTabWidget* InfoPageControl = nullptr;
    QWidget* SystemSheet = nullptr;
    QWidget* KelvoSheet = nullptr;
    QWidget* AuthorSheet = nullptr;
    QWidget* CommentsSheet = nullptr;
    QLabel* ProcessorLabel = nullptr;
    QLabel* WinVerLabel = nullptr;
    QLabel* TotalHead = nullptr;
    QLabel* AvailableHead = nullptr;
    QLabel* PhysicalCaption = nullptr;
    QLabel* PagingCaption = nullptr;
    QLabel* PhysicalTotal = nullptr;
    QLabel* PhysicalAvailable = nullptr;
    QLabel* PagingTotal = nullptr;
    QLabel* PagingAvailable = nullptr;
    QPushButton* SystemInfoButton = nullptr;
    QLabel* EMailLabel = nullptr;
    QLabel* WebPageLabel = nullptr;
    QLabel* AddressLabel1 = nullptr;
    QLabel* AddressLabel2 = nullptr;
    QLabel* CommentsText = nullptr;
    QPushButton* OkButton = nullptr;
    std::string SystemInfoProgramPath;
};

} // namespace Kelvo::Common
