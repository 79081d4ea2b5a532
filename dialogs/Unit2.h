#pragma once

#include <QDialog>

class Shell;
class QFrame;
class QLabel;
class QPushButton;

// The About box: name, version, and links to the maker's mail and home page.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    TForm2(Shell& shell, QWidget* owner);

    void Button1Click();
    void Button2Click();
    void Button3Click();

    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Button1 = nullptr;
    QFrame* Bevel1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

private:
    Shell& shell;
};

// Where "mail" and "homrpage" lead.
inline constexpr char MakerMail[] = "pelmor@example.org";
inline constexpr char MakerHomePage[] = "https://pelmor.example.org/";
