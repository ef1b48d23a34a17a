/*
 * Shows the about box, with a banner drawn in code, the version text and two links. The
 * constructor loads the Designer controls, then FormCreate fills in their contents, and clicks on
 * the links go to OpenLink. ShowAboutBox runs the box modally and does nothing more when one is
 * already open.
 */
#include "forms/Form_About.h"
#include "common/Common.h"
#include "forms/Resources.h"
#include "model/MessageFormat.h"
#include "ui_Form_About.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

QString LinkText(const std::string& address) {
    // Escaped before it goes into the markup, where a quote or "&" in the address would otherwise
    // break the href attribute.
    const QString text = QString::fromStdString(address).toHtmlEscaped();
    return QStringLiteral("<a href=\"%1\">%1</a>").arg(text);
}

// The program's icon and name on a band of the title strip's blue.
QPixmap Banner(const QFont& base) {
    // The text area starts at 46, right of the icon, and is 197 wide, which ends it at the
    // pixmap's edge of 243.
    QPixmap pixmap(243, 44);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(4, 6, QPixmap(QStringLiteral(":/icons/tickwell-32")));
    QFont name = base;
    name.setPixelSize(26);
    name.setBold(true);
    painter.setFont(name);
    painter.setPen(QColor(0x2d, 0x5f, 0x9a));
    painter.drawText(QRect(46, 0, 197, 44), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromLatin1(ProductName));
    return pixmap;
}

} // namespace

TFrmAbout::TFrmAbout(QWidget* owner)
    : TActionModalForm(owner), FUi(std::make_unique<Ui::TFrmAbout>()) {
    // Comes before setupUi and the ":/icons" paths, so the resources are set up by the time they
    // are looked up.
    InitResources();
    FUi->setupUi(this);
    // Right after setupUi the size is still the one from the Designer, which becomes the lower
    // limit.
    SetDesignSize(size());
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/icons/tickwell-%1").arg(size));
    setWindowIcon(icon);
    connect(FUi->BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    // The signal carries the link's address, but the slots take no argument and open the constants
    // instead.
    connect(FUi->LblUrl, &QLabel::linkActivated, this, &TFrmAbout::LblUrlClick);
    connect(FUi->LblEmail, &QLabel::linkActivated, this, &TFrmAbout::LblEmailClick);
    FormCreate();
    FUi->BitBtnOk->setFocus();
}

TFrmAbout::~TFrmAbout() = default;

Ui::TFrmAbout& TFrmAbout::Controls() const {
    return *FUi;
}

void TFrmAbout::FormCreate() {
    FUi->Image1->setPixmap(Banner(font()));
    FUi->LblVer->setText(QString::fromStdString(
        FormatMessage("Version %s, Released on %s.", {ProductVersion, "01/01/2006"})));
    FUi->LblMaker->setText(QStringLiteral("Copyright \u00A9 2006 the Tickwell developers"));
    FUi->LblUrl->setText(LinkText(WebsiteAddress));
    FUi->LblEmail->setText(LinkText(SupportEmail));
}

void TFrmAbout::LblUrlClick() {
    OpenLink(WebsiteAddress);
}

void TFrmAbout::LblEmailClick() {
    // The label's link holds the bare address; the scheme that makes it a mail link is added here.
    OpenLink(std::string("mailto:") + SupportEmail);
}

void ShowAboutBox(QWidget* owner) {
    if (FormAlreadyOpen(TFrmAbout::staticMetaObject))
        return;
    TFrmAbout box(owner ? owner : TModalForm::ActiveForm());
    box.exec();
}
