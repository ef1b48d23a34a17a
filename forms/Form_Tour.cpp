/*
 * Runs the tour as a modal dialog over a stack of pages. The constructor builds the controls, then
 * FormCreate fills them with pictures drawn at that moment. Next and Previous only move the page
 * index, and UpdateControls derives the buttons from it. Closing goes through done, where
 * FormClose can refuse it. FFinished joins the two halves: BitBtnNextClick sets it and FormClose
 * reads it.
 */
#include "forms/Form_Tour.h"
#include "common/Common.h"
#include "forms/Form_Main.h"
#include "forms/Form_Msg.h"
#include "forms/Resources.h"
#include "forms/TourPictures.h"
#include "ui_Form_Tour.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>

TFrmTour::TFrmTour(QWidget* owner)
    : TActionModalForm(owner), FUi(std::make_unique<Ui::TFrmTour>()) {
    InitResources();
    FUi->setupUi(this);
    FUi->BitBtnPrev->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    FUi->BitBtnNext->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    FUi->BitBtnNext->setLayoutDirection(Qt::RightToLeft); // the glyph right of the text
    FUi->BitBtnFinish->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    connect(FUi->BitBtnNext, &QPushButton::clicked, this, &TFrmTour::BitBtnNextClick);
    connect(FUi->BitBtnPrev, &QPushButton::clicked, this, &TFrmTour::BitBtnPrevClick);
    connect(FUi->BitBtnFinish, &QPushButton::clicked, this, &QDialog::accept);
    // Comes after setupUi, as it writes to the controls created there.
    FormCreate();
    SetDesignSize(size());
}

TFrmTour::~TFrmTour() = default;

Ui::TFrmTour& TFrmTour::Controls() const {
    return *FUi;
}

void TFrmTour::FormCreate() {
    FFinished = false;
    // Drawn now, from the list window as it looks at this moment.
    const TTourPictures pictures = DrawTourPictures(FindMainWindow());
    for (QLabel* header :
         {FUi->ImgHeader1, FUi->ImgHeader2, FUi->ImgHeader3, FUi->ImgHeader4, FUi->ImgHeader5})
        header->setPixmap(pictures.Header);
    FUi->ImgTray1->setPixmap(pictures.Tray);
    FUi->ImgTray5->setPixmap(pictures.Tray);
    TFrmMain::LoadGlyph(FUi->ImgRollUp2, "ROLLUP");
    TFrmMain::LoadGlyph(FUi->ImgRollDown2, "ROLLDOWN");
    TFrmMain::LoadGlyph(FUi->ImgMin2, "MIN");
    FUi->ImgRolledUp2->setPixmap(pictures.RolledUp);
    FUi->ImgRolledDown2->setPixmap(pictures.RolledDown);
    FUi->ImgButtons3->setPixmap(pictures.Buttons);
    TFrmMain::LoadGlyph(FUi->ImgShowButtons3, "SHOWBUTTONS");
    FUi->ImgItem4->setPixmap(pictures.Item);
    FUi->PgCtrl->setCurrentIndex(0);
    FUi->BitBtnNext->setFocus();
    UpdateControls();
}

// QStackedWidget ignores an index outside its pages, so a call on the last page moves nothing.
// With five pages the step from index 3 to 4 meets count() - 1 and sets FFinished. Paging back
// leaves it set, so the question on closing does not return.
void TFrmTour::BitBtnNextClick() {
    FUi->PgCtrl->setCurrentIndex(FUi->PgCtrl->currentIndex() + 1);
    if (FUi->PgCtrl->currentIndex() == FUi->PgCtrl->count() - 1)
        FFinished = true;
}

void TFrmTour::BitBtnPrevClick() {
    FUi->PgCtrl->setCurrentIndex(FUi->PgCtrl->currentIndex() - 1);
}

void TFrmTour::UpdateControls() {
    const int page = FUi->PgCtrl->currentIndex();
    FUi->BitBtnPrev->setEnabled(page > 0);
    const bool last = page >= FUi->PgCtrl->count() - 1;
    // The one that hides must not keep the focus, or the keyboard loses its place.
    QPushButton* shown = last ? FUi->BitBtnFinish : FUi->BitBtnNext;
    QPushButton* hidden = last ? FUi->BitBtnNext : FUi->BitBtnFinish;
    // Read before the button is hidden, because Qt takes the focus away from a widget as it hides.
    const bool moveFocus = hidden->hasFocus();
    hidden->setDefault(false);
    hidden->setVisible(false);
    shown->setVisible(true);
    shown->setDefault(true);
    if (moveFocus)
        shown->setFocus();
}

bool TFrmTour::FormClose() {
    if (FFinished)
        return true;
    return MsgConfirm("You havn't finished the Getting Started Tour.\r\nYou are strongly "
                      "recommended to finish it before proceeding further.\r\n\r\nAre you sure "
                      "you want to close it now?",
                      {}, false);
}

// QDialog sends both accept and reject through here. Returning without the inherited call leaves
// the dialog open and exec still running.
void TFrmTour::done(int result) {
    if (!FormClose())
        return; // stays on its page
    TActionModalForm::done(result);
}

// QDialog answers a plain Esc with reject, which would bring up the question in FormClose. Esc
// with a modifier still goes to the inherited handler.
void TFrmTour::keyPressEvent(QKeyEvent* event) {
    // No cancel button: Esc does nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    TActionModalForm::keyPressEvent(event);
}

void ShowTour(QWidget* owner) {
    if (FormAlreadyOpen(TFrmTour::staticMetaObject))
        return;
    // Lives on the stack: exec blocks until done has reached the inherited call.
    TFrmTour tour(owner ? owner : TModalForm::ActiveForm());
    tour.exec();
}
