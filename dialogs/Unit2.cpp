/*
 * Lays out the About box at fixed pixel positions and connects its three buttons. One closes the
 * box; the other two hand an address to the shell and leave the box open. The widgets are children
 * of the dialog and are deleted with it.
 */
#include "dialogs/Unit2.h"

#include "app/DialogFrame.h"
#include "app/Shell.h"
#include "app/UiFont.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

TForm2::TForm2(Shell& shell, QWidget* owner) : QDialog(owner), shell(shell) {
    useDialogFrame(*this);
    setWindowTitle(QStringLiteral("About"));
    // The positions below rely on this width: the line and the buttons end at 234, which leaves 8
    // pixels on the right.
    setFixedSize(242, 123);
    setFont(uiFont(9));

    Label1 = new QLabel(QStringLiteral("Pelmor"), this);
    // A copy of the dialog's font, so it must be taken after setFont; only the name turns bold.
    QFont bold = font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setGeometry(16, 12, 60, 17);
    Label3 = new QLabel(QStringLiteral("ver 1.15"), this);
    Label3->setGeometry(80, 12, 60, 17);

    Button1 = new QPushButton(QStringLiteral("Close"), this);
    Button1->setGeometry(159, 8, 75, 25);

    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 42, 226, 2);

    Button2 = new QPushButton(QStringLiteral("mail"), this);
    Button2->setGeometry(8, 60, 226, 17);
    Button3 = new QPushButton(QStringLiteral("homrpage"), this);
    Button3->setGeometry(8, 88, 226, 17);

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    Button1->setFocus();

    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
}

void TForm2::Button1Click() {
    close();
}

// The desktop's answer is not reported: without a mail program or a browser nothing opens.
void TForm2::Button2Click() {
    // The constant is a bare address; the scheme in front makes it a link for the mail program.
    shell.open(QUrl(QStringLiteral("mailto:") + QLatin1String(MakerMail)));
}

void TForm2::Button3Click() {
    shell.open(QUrl(QLatin1String(MakerHomePage)));
}
