#include "common/UBaseAboutBox.h"

#include <algorithm>
#include <tuple>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include "common/UBaseAboutBoxTexts.h"
#include "common/UBuildSettings.h"
#include "common/UQtDesktopServices.h"

namespace Kelvo::Common {
namespace {

// The module the next About box describes; empty for this program's own.
std::string& AboutFileName() {
    static std::string fileName;
    return fileName;
}

// A label that runs an action when clicked: blue, underlined, with the hand cursor.
class TLinkLabel : public QLabel {
public:
    TLinkLabel(QWidget* parent, std::function<void()> onClick)
        : QLabel(parent), OnClick(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, Qt::blue);
        setPalette(colours);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        // The release must still lie inside the label, so pressing and then dragging off cancels
        // the click, as with a button.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            OnClick();
    }

private:
    std::function<void()> OnClick;
};

// A right-aligned label whose right edge stays at Right however long its text grows.
void PlaceRightAligned(QLabel* label, int right, int y, int width) {
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The left edge gives way: with right 176, width 49 and a text 60 pixels wide, the label
    // starts at x 116. A narrower text leaves the label at the full 49.
    int needed = std::max(width, label->sizeHint().width());
    label->setGeometry(right - needed, y, needed, label->sizeHint().height());
}

} // namespace

// Blocks until the box is closed. A null services selects QtDesktopServices(); a supplied object
// has to stay alive for the whole call, since the dialog uses it on every click.
void TBaseAboutDialog::ShowAbout(QWidget* owner, bool centreOnDesktop, const std::string& fileName,
                                 IDesktopServices* services) {
    AboutFileName() = fileName;
    TBaseAboutDialog* dialog = nullptr;
    try {
        dialog = new TBaseAboutDialog(owner, services ? *services : QtDesktopServices());
        if (centreOnDesktop || !owner) {
            // Without an owner the primary screen is used, and if there is no screen at all the
            // position is left as it is. availableGeometry leaves out areas such as a taskbar.
            if (QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
                QRect frame = dialog->frameGeometry();
                frame.moveCenter(screen->availableGeometry().center());
                dialog->move(frame.topLeft());
            }
        }
        dialog->exec();
    } catch (...) {
        // An About box that cannot be shown is not worth more than a missing window.
    }
    // Runs after a normal close and after an exception alike. If the constructor threw, dialog is
    // still null and delete does nothing. Without this line an owned dialog would linger as a
    // child of its owner.
    delete dialog;
}

TBaseAboutDialog::TBaseAboutDialog(QWidget* owner, IDesktopServices& services)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      Services(services) {
    setObjectName("TBaseAboutDialog");
    setWindowTitle("About");
    // The size is the sum of the panels placed below: 75 + 327 = 402 across and 312 + 38 = 350
    // down. Changing one panel means changing the others with it.
    setFixedSize(402, 350);
    setModal(true);

    // Left: the program icon. Right: the main area above the bottom panel with OK.
    auto* iconPanel = new QFrame(this);
    iconPanel->setObjectName("IconPanel");
    iconPanel->setFrameShape(QFrame::Panel);
    iconPanel->setFrameShadow(QFrame::Raised);
    iconPanel->setGeometry(0, 0, 75, 350);
    Icon = new QLabel(iconPanel);
    Icon->setObjectName("ProgramIcon");
    Icon->setGeometry(14, 14, 32, 32);

    auto* main = new QWidget(this);
    main->setObjectName("MainPanel");
    main->setGeometry(75, 0, 327, 312);

    Logo = Label(main, "Logo", 8, 8, QString::fromStdU16String(BuildSettings::WordMark));
    QFont logoFont("Times New Roman");
    logoFont.setStyleHint(QFont::Serif);
    logoFont.setPixelSize(40);
    Logo->setFont(logoFont);
    QPalette blue = Logo->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Logo->setPalette(blue);
    Logo->adjustSize();

    ProductName = Label(main, "ProductName", 8, 56);
    QFont titleFont("Tahoma");
    titleFont.setStyleHint(QFont::SansSerif);
    // Must be set in pixels: FormCreate shrinks the title by pixelSize(), which is -1 for a font
    // sized in points.
    titleFont.setPixelSize(29);
    ProductName->setFont(titleFont);
    ProductName->setGeometry(8, 56, 281, 36);

    QFont bold = font();
    bold.setBold(true);
    Version = Label(main, "Version", 16, 96, "Version %d.%d Build (%d.%d)");
    Version->setFont(bold);
    Copyright = Label(main, "Copyright", 16, 112);
    Copyright->setFont(bold);

    auto* line = new QFrame(main);
    line->setObjectName("Bevel");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, 131, 321, 2);

    InfoPageControl = new QTabWidget(main);
    InfoPageControl->setObjectName("InfoPageControl");
    InfoPageControl->setGeometry(6, 140, 306, 166);
    InfoPageControl->setFocusPolicy(Qt::NoFocus);

    // The sheets are created without a parent; addTab further down hands them to the tab widget,
    // which then owns them.
    SystemSheet = new QWidget;
    SystemSheet->setObjectName("SystemSheet");
    ProcessorLabel = Label(SystemSheet, "ProcessorLabel", 6, 8);
    WinVerLabel = Label(SystemSheet, "WinVerLabel", 6, 24);
    // Up to two lines: the kernel's own version text can be long.
    WinVerLabel->setWordWrap(true);
    WinVerLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont underlined = font();
    underlined.setUnderline(true);
    // The x of 0 is provisional: LayoutMemoryTable places both heads, and the four figures as
    // well, once the texts are known.
    TotalHead = Label(SystemSheet, "TotalLabel", 0, 48, "Total");
    AvailableHead = Label(SystemSheet, "AvailableLabel", 0, 48, "Available");
    for (QLabel* head : {TotalHead, AvailableHead}) {
        head->setFont(underlined);
        head->adjustSize();
    }
    PhysicalCaption = Label(SystemSheet, "PhysicalMemoryLabel", 6, 64, "Physical memory (Kb):");
    PagingCaption = Label(SystemSheet, "PagingFileLabel", 6, 80, "Paging file (Kb):");
    PhysicalTotal = Label(SystemSheet, "PhysicalTotal", 127, 64);
    PhysicalAvailable = Label(SystemSheet, "PhysicalAvailable", 191, 64);
    PagingTotal = Label(SystemSheet, "PagingTotal", 127, 80);
    PagingAvailable = Label(SystemSheet, "PagingAvailable", 191, 80);
    SystemInfoButton = new QPushButton("&System Info...", SystemSheet);
    SystemInfoButton->setObjectName("SystemInfoButton");
    SystemInfoButton->setGeometry(6, 104, 89, 25);
    // Buttons in a QDialog are auto-default, so Enter would press this one while it has the focus;
    // with that off, Enter stays with OK.
    SystemInfoButton->setAutoDefault(false);
    connect(SystemInfoButton, &QPushButton::clicked, this, [this] { SystemInfoButtonClick(); });

    KelvoSheet = new QWidget;
    KelvoSheet->setObjectName("KelvoSheet");
    const int valueX = 66;
    Label(KelvoSheet, "EMailCaption", 6, 8, "e-mail:");
    Label(KelvoSheet, "WebCaption", 6, 26, "Web:");
    Label(KelvoSheet, "PhoneCaption", 6, 44, "Phone:");
    Label(KelvoSheet, "FaxCaption", 6, 62, "Fax:");
    Label(KelvoSheet, "AddressCaption", 6, 80, "Address:");
    EMailLabel = LinkLabel(KelvoSheet, "EMailLabel", valueX, 8, [this] { EMailLabelClick(); });
    EMailLabel->setText(QString::fromStdU16String(BuildSettings::ContactEmail));
    WebPageLabel =
        LinkLabel(KelvoSheet, "WebPageLabel", valueX, 26, [this] { WebPageLabelClick(); });
    WebPageLabel->setText(QString::fromStdU16String(BuildSettings::ContactWeb));
    Label(KelvoSheet, "PhoneLabel", valueX, 44,
          QString::fromStdU16String(BuildSettings::ContactPhone));
    Label(KelvoSheet, "FaxLabel", valueX, 62, QString::fromStdU16String(BuildSettings::ContactFax));
    AddressLabel1 =
        LinkLabel(KelvoSheet, "AddressLabel1", valueX, 80, [this] { AddressLabelClick(); });
    AddressLabel1->setText(QString::fromStdU16String(BuildSettings::ContactAddress1));
    AddressLabel2 =
        LinkLabel(KelvoSheet, "AddressLabel2", valueX, 96, [this] { AddressLabelClick(); });
    AddressLabel2->setText(QString::fromStdU16String(BuildSettings::ContactAddress2));
    // LinkLabel cannot size the labels because it creates them without text. A label left unsized
    // could cut its text off and take clicks over the wrong area.
    for (QLabel* link : {EMailLabel, WebPageLabel, AddressLabel1, AddressLabel2})
        link->adjustSize();

    AuthorSheet = new QWidget;
    AuthorSheet->setObjectName("AuthorSheet");
    CommentsSheet = new QWidget;
    CommentsSheet->setObjectName("CommentsSheet");
    CommentsText = new QLabel(CommentsSheet);
    CommentsText->setObjectName("CommentsText");
    CommentsText->setGeometry(6, 8, 257, 105);
    CommentsText->setWordWrap(true);
    CommentsText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CommentsText->hide();

    InfoPageControl->addTab(SystemSheet, "System Info");
    InfoPageControl->addTab(KelvoSheet, "Contact Us");
    InfoPageControl->addTab(AuthorSheet, "Author");
    InfoPageControl->addTab(CommentsSheet, "Comments");

    auto* bottom = new QWidget(this);
    bottom->setObjectName("BottomPanel");
    bottom->setGeometry(75, 312, 327, 38);
    OkButton = new QPushButton("OK", bottom);
    OkButton->setObjectName("OkButton");
    OkButton->setGeometry(240, 8, 71, 25);
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);

    // Has to come last, since it writes to the widgets created above and measures some of them.
    FormCreate();
}

QLabel* TBaseAboutDialog::Label(QWidget* parent, const char* name, int x, int y,
                                const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QLabel* TBaseAboutDialog::LinkLabel(QWidget* parent, const char* name, int x, int y,
                                    std::function<void()> onClick) {
    auto* label = new TLinkLabel(parent, std::move(onClick));
    label->setObjectName(name);
    label->move(x, y);
    return label;
}

void TBaseAboutDialog::FormCreate() {
    TAboutTexts texts =
        ReadAboutTexts(AboutFileName(), QApplication::applicationDisplayName().toStdU16String());

    // Opens on the contact page, the second tab, instead of the first one, which the tab widget
    // would show by default.
    InfoPageControl->setCurrentWidget(KelvoSheet);

    // The title is shown whole: a face wider than the designed one gets a smaller size.
    ProductName->setText(QString::fromStdU16String(texts.ProductName));
    QFont titleFont = ProductName->font();
    // Goes down from 29 one pixel at a time until the text fits the label's 281 pixels, and stops
    // at 12 even if it does not fit; the end of such a title is cut off.
    while (titleFont.pixelSize() > 12 &&
           QFontMetrics(titleFont).horizontalAdvance(ProductName->text()) > ProductName->width()) {
        titleFont.setPixelSize(titleFont.pixelSize() - 1);
    }
    ProductName->setFont(titleFont);

    Icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));

    Version->setText(QString::fromStdU16String(texts.Version));
    Version->adjustSize();
    Copyright->setText(QString::fromStdU16String(texts.Copyright));
    Copyright->adjustSize();

    ProcessorLabel->setText(QString::fromStdU16String(texts.Processor));
    ProcessorLabel->adjustSize();
    WinVerLabel->setText(QString::fromStdU16String(texts.WinVer));
    // Sized by hand to 306 - 18 = 288 pixels across and two text lines high, so a long text wraps
    // once and what goes beyond that is cut off.
    WinVerLabel->setGeometry(6, 24, InfoPageControl->width() - 18, 2 * fontMetrics().height());
    PhysicalTotal->setText(QString::fromStdU16String(texts.PhysicalTotal));
    PhysicalAvailable->setText(QString::fromStdU16String(texts.PhysicalAvailable));
    PagingTotal->setText(QString::fromStdU16String(texts.PagingTotal));
    PagingAvailable->setText(QString::fromStdU16String(texts.PagingAvailable));
    // Must follow the setText calls above because the columns are laid out from the size hints of
    // the figures.
    LayoutMemoryTable();

    SystemInfoProgramPath = SystemInfoProgram();
    // With no program path there is nothing to start, so the button is greyed out; the click
    // handler tests the path again.
    SystemInfoButton->setEnabled(!SystemInfoProgramPath.empty());

    // The author tab holds nothing; the comments tab only the module's comments, if any.
    InfoPageControl->setTabVisible(InfoPageControl->indexOf(AuthorSheet),
                                   !AuthorSheet->children().isEmpty());
    const bool hasComments = !texts.Comments.empty();
    CommentsText->setText(QString::fromStdU16String(texts.Comments));
    CommentsText->setVisible(hasComments);
    InfoPageControl->setTabVisible(InfoPageControl->indexOf(CommentsSheet), hasComments);
}

void TBaseAboutDialog::LayoutMemoryTable() {
    // The designed columns: 49 pixels wide at x 127 and 191, heads ending at x 175 and 239.
    // Where this system's font makes a caption or a figure wider, the columns move right
    // instead of overlapping.
    int left = 127, width = 49;
    // The space between the designed columns, 191 - 176 = 15 pixels, is kept however far the
    // columns move.
    const int gap = 191 - (127 + 49);
    // The left edge moves only to the right: a caption at x 6 that needs 130 pixels gives 6 + 130
    // + 6 = 142 in place of 127.
    for (QLabel* caption : {PhysicalCaption, PagingCaption})
        left = std::max(left, caption->x() + caption->sizeHint().width() + 6);
    // One width serves both columns, so the widest of the four figures widens them together.
    for (QLabel* value : {PhysicalTotal, PhysicalAvailable, PagingTotal, PagingAvailable})
        width = std::max(width, value->sizeHint().width());
    // With the designed values this gives 127 + 49 = 176 and 176 + 15 + 49 = 240; with left at 142
    // it gives 191 and 255.
    const int totalRight = left + width, availableRight = totalRight + gap + width;
    // The heads pass their own width, so they are not stretched; they share only the right edge
    // with the figures below.
    PlaceRightAligned(TotalHead, totalRight, 48, TotalHead->sizeHint().width());
    PlaceRightAligned(AvailableHead, availableRight, 48, AvailableHead->sizeHint().width());
    PlaceRightAligned(PhysicalTotal, totalRight, 64, width);
    PlaceRightAligned(PhysicalAvailable, availableRight, 64, width);
    PlaceRightAligned(PagingTotal, totalRight, 80, width);
    PlaceRightAligned(PagingAvailable, availableRight, 80, width);
}

void TBaseAboutDialog::SystemInfoButtonClick() {
    if (!SystemInfoProgramPath.empty())
        Services.StartProgram(SystemInfoProgramPath);
}

// The label's visible text is the address itself, so changing what is shown changes where the mail
// goes.
void TBaseAboutDialog::EMailLabelClick() {
    Services.SendMail(EMailLabel->text().toStdU16String());
}

void TBaseAboutDialog::WebPageLabelClick() {
    Services.OpenUrl(WebPageLabel->text().toStdU16String());
}

// Both address lines lead here, so a click on either opens the map for the whole address, built
// from the template and the two label texts.
void TBaseAboutDialog::AddressLabelClick() {
    Services.OpenUrl(AboutMapAddress(BuildSettings::MapTemplate,
                                     AddressLabel1->text().toStdU16String(),
                                     AddressLabel2->text().toStdU16String()));
}

} // namespace Kelvo::Common
