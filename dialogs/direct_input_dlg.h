#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "platform/image_handle.h"

class Prompter;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class ShellActions;

// "書籍データの直接入力": the book's cover and its title, volume, author and comment to
// correct by hand, and a button that opens the book's page in the store. The caller fills
// the m_ members, runs exec() and, on Accepted, takes the m_ members back.
class CDirectInputDlg : public QDialog {
    Q_OBJECT
public:
    CDirectInputDlg(ShellActions& shell, Prompter& prompter, QWidget* parent = nullptr);
    ~CDirectInputDlg() override;

    // Fills the controls from the members and decodes the cover, then runs the dialog.
    int exec() override;

    // Opens the book's page in the store in the browser; the dialog stays open.
    void OnOpenStorePage();

    std::u16string m_author;
    std::int32_t m_volume = 0;
    std::u16string m_title;
    std::u16string m_coverPath;  // the cover file; the dialog decodes it itself
    ImageHandle m_cover = 0;     // owned by the dialog
    std::u16string m_bookId;
    std::u16string m_comment;  // line breaks as CR LF

    // The cover's drawn size in a frame of frameWidth x frameHeight: the frame's full height
    // when the frame is wider than tall, else its full width. Empty for an empty image.
    static QSize CoverSizeInFrame(int frameWidth, int frameHeight, int imageWidth,
                                  int imageHeight);

protected:
    void accept() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnInitDialog();
    // Controls to members (false, after telling the user, when the volume is no whole number)
    // or members to controls.
    bool DoDataExchange(bool saveAndValidate);

    ShellActions& shell_;
    Prompter& prompter_;
    QFrame* coverFrame_;
    QLineEdit* titleEdit_;
    QLineEdit* volumeEdit_;
    QLineEdit* authorEdit_;
    QPlainTextEdit* commentEdit_;
};

// A whole number as typed in a dialog: optional blanks around an optional sign and decimal
// digits, within the 32-bit range. False for anything else, the empty text included.
bool ParseWholeNumber(const std::u16string& text, std::int32_t& value);
