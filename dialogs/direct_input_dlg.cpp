/*
 * Lets a user correct one book's data by hand and keeps the caller's members and the controls
 * apart until the dialog is accepted. exec() copies the members into the controls and decodes the
 * cover; OK passes through accept(), which copies the controls back and closes only if the volume
 * parses. Cancelling skips that copy, so the text and volume members stay as the caller set them.
 * The cover is painted by the dialog itself at the place of an empty frame widget. Positions come
 * from dialog units and are fixed when the dialog is constructed.
 */
#include "dialogs/direct_input_dlg.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextLayout>
#include <limits>

#include "dialogs/dialog_units.h"
#include "fetch/book_id.h"
#include "library/text.h"
#include "platform/image_library.h"
#include "platform/prompter.h"
#include "platform/shell_actions.h"

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }
QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

// The dialog in dialog units, and its controls.
constexpr int kDialogWidth = 309;
constexpr int kDialogHeight = 221;

// Breaks a button's text into the lines that fit its width, as a multi-line button shows
// it; the "&" of the mnemonic takes no room.
QString WrappedButtonText(const QString& text, const QFont& font, int width) {
    QString shown = text;
    // The line breaks are measured on the text without its "&", then mapped back: with "ab&cd"
    // broken after two letters, the lines become "ab" and "&cd".
    const qsizetype mnemonic = shown.indexOf(u'&');
    if (mnemonic >= 0) shown.remove(mnemonic, 1);
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line has no length until its width is set, so start and length are read only after
        // this.
        line.setLineWidth(width);
        qsizetype start = line.textStart();
        qsizetype length = line.textLength();
        // Back to the text with its "&".
        if (mnemonic >= 0 && start + length > mnemonic) {
            // A line starting past the mark shifts by one; the line holding it grows by one
            // instead, so that the "&" stays in front of its letter.
            if (start > mnemonic)
                ++start;
            else
                ++length;
        }
        lines << text.mid(start, length);
    }
    layout.endLayout();
    return lines.join(u'\n');
}

QLabel* AddLabel(QWidget* parent, const char16_t* text, QRect place, QWidget* buddy) {
    auto* label = new QLabel(T(text), parent);
    label->setBuddy(buddy);
    // A label never cuts its text, whatever the font.
    place.setWidth(std::max(place.width(), label->sizeHint().width()));
    label->setGeometry(place);
    return label;
}

// The edit box works with single LF breaks, while m_comment holds CR LF. CommentFromEdit turns
// them back, so a lone LF in m_comment would return as CR LF.
QString CommentForEdit(const std::u16string& comment) {
    QString text = Q(comment);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::u16string CommentFromEdit(const QString& text) {
    std::u16string comment = text.toStdU16String();
    ReplaceAll(comment, u"\n", u"\r\n");
    return comment;
}

}  // namespace

// Leaves value untouched on every failure. Blanks may stand before the sign and after the digits
// but not between them, so " -5 " gives -5 and "- 5" is refused.
bool ParseWholeNumber(const std::u16string& text, std::int32_t& value) {
    std::size_t at = 0;
    const auto blank = [&](std::size_t i) {
        return i < text.size() && (text[i] == u' ' || text[i] == u'\t');
    };
    while (blank(at)) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
    std::int64_t magnitude = 0;
    const std::size_t firstDigit = at;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        magnitude = magnitude * 10 + (text[at] - u'0');
        // Lets 2147483648 through for the negative end of the range and stops at once beyond it,
        // so that a long row of digits can't overflow the 64-bit sum.
        if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return false;
    }
    if (at == firstDigit) return false;
    while (blank(at)) ++at;
    if (at != text.size()) return false;
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    // Refuses 2147483648 without a minus sign; with one it has become -2147483648, which fits.
    if (signedValue > std::numeric_limits<std::int32_t>::max()) return false;
    value = static_cast<std::int32_t>(signedValue);
    return true;
}

CDirectInputDlg::CDirectInputDlg(ShellActions& shell, Prompter& prompter, QWidget* parent)
    : QDialog(parent), shell_(shell), prompter_(prompter) {
    setObjectName(QStringLiteral("directInputDialog"));
    setWindowTitle(T(u"書籍データの直接入力"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    const DialogUnits du(font());
    setFixedSize(du.X(kDialogWidth), du.Y(kDialogHeight));

    // Made in tab order: the store button takes the focus first.
    coverFrame_ = new QFrame(this);
    coverFrame_->setObjectName(QStringLiteral("coverFrame"));
    coverFrame_->setFrameStyle(QFrame::Box | QFrame::Plain);
    coverFrame_->setLineWidth(1);
    QPalette black = coverFrame_->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    coverFrame_->setPalette(black);
    coverFrame_->setGeometry(du.Rect(7, 16, 46, 61));

    auto* storeButton = new QPushButton(this);
    storeButton->setObjectName(QStringLiteral("storePageButton"));
    storeButton->setGeometry(du.Rect(7, 79, 46, 35));
    // Needs the geometry set above, as the wrapping reads the button's width.
    storeButton->setText(WrappedButtonText(T(u"この本のAmazonのページを開く(&Z)"),
                                           storeButton->font(), storeButton->width() - 6));
    // Its text is wrapped over lines: read as one.
    storeButton->setAccessibleName(T(u"この本のAmazonのページを開く"));
    connect(storeButton, &QPushButton::clicked, this, [this] { OnOpenStorePage(); });

    titleEdit_ = new QLineEdit(this);
    authorEdit_ = new QLineEdit(this);
    volumeEdit_ = new QLineEdit(this);
    commentEdit_ = new QPlainTextEdit(this);
    AddLabel(this, u"タイトル(&T):", du.Rect(62, 7, 36, 8), titleEdit_);
    titleEdit_->setObjectName(QStringLiteral("titleEdit"));
    titleEdit_->setGeometry(du.Rect(62, 16, 240, 14));
    AddLabel(this, u"巻数(&N):", du.Rect(62, 36, 30, 8), volumeEdit_);
    volumeEdit_->setObjectName(QStringLiteral("volumeEdit"));
    volumeEdit_->setGeometry(du.Rect(62, 45, 28, 14));
    AddLabel(this, u"著者(&A):", du.Rect(62, 65, 30, 8), authorEdit_);
    authorEdit_->setObjectName(QStringLiteral("authorEdit"));
    authorEdit_->setGeometry(du.Rect(62, 74, 240, 14));
    AddLabel(this, u"コメント(&C)", du.Rect(62, 95, 33, 8), commentEdit_);
    commentEdit_->setObjectName(QStringLiteral("commentEdit"));
    commentEdit_->setGeometry(du.Rect(61, 105, 241, 87));
    commentEdit_->setLineWrapMode(QPlainTextEdit::NoWrap);  // scrolls sideways instead
    commentEdit_->setTabChangesFocus(true);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setGeometry(du.Rect(198, 200, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(T(u"キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setGeometry(du.Rect(252, 200, 50, 14));
    // accept() is virtual, so this click reaches the override below, which can refuse to close.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The edits' tab order follows the template: title, volume, author, comment.
    setTabOrder(storeButton, titleEdit_);
    setTabOrder(titleEdit_, volumeEdit_);
    setTabOrder(volumeEdit_, authorEdit_);
    setTabOrder(authorEdit_, commentEdit_);
    setTabOrder(commentEdit_, ok);
    setTabOrder(ok, cancel);
    storeButton->setFocus();
}

CDirectInputDlg::~CDirectInputDlg() { FreeImage(m_cover); }

int CDirectInputDlg::exec() {
    OnInitDialog();
    return QDialog::exec();
}

void CDirectInputDlg::OnInitDialog() {
    DoDataExchange(false);
    // Frees the cover of an earlier run first, so that running the dialog again does not leak it;
    // an empty path leaves no cover.
    FreeImage(m_cover);
    m_cover = 0;
    if (!m_coverPath.empty()) m_cover = LoadImageFile(WideToAnsi(m_coverPath).c_str());
    update();
}

bool CDirectInputDlg::DoDataExchange(bool saveAndValidate) {
    if (!saveAndValidate) {
        authorEdit_->setText(Q(m_author));
        volumeEdit_->setText(Q(IntToText(m_volume)));
        titleEdit_->setText(Q(m_title));
        commentEdit_->setPlainText(CommentForEdit(m_comment));
        return true;
    }
    // The volume is checked before a member is written, so a refused entry changes none of them
    // and the user can go on from the selected text.
    std::int32_t volume = 0;
    if (!ParseWholeNumber(volumeEdit_->text().toStdU16String(), volume)) {
        prompter_.Show(u"整数を入力してください。", PromptIcon::Warning, PromptButtons::Ok);
        volumeEdit_->setFocus();
        volumeEdit_->selectAll();
        return false;
    }
    m_author = authorEdit_->text().toStdU16String();
    m_volume = volume;
    m_title = titleEdit_->text().toStdU16String();
    m_comment = CommentFromEdit(commentEdit_->toPlainText());
    return true;
}

void CDirectInputDlg::accept() {
    if (DoDataExchange(true)) QDialog::accept();
}

// The frame's shape alone chooses the side to fill, not the picture's: in a 100 x 150 frame a 600
// x 800 picture is drawn 100 wide and 800 * 100 / 600 = 133 high.
QSize CDirectInputDlg::CoverSizeInFrame(int frameWidth, int frameHeight, int imageWidth,
                                        int imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0) return {};
    // 64-bit products: a huge picture must not overflow the scaling.
    if (frameWidth > frameHeight)
        return {static_cast<int>(std::int64_t{imageWidth} * frameHeight / imageHeight), frameHeight};
    return {frameWidth, static_cast<int>(std::int64_t{imageHeight} * frameWidth / imageWidth)};
}

void CDirectInputDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (m_cover == 0) return;
    // Painted on the dialog, beneath its child widgets, so the frame's border is drawn over the
    // picture. The frame is a direct child, hence its geometry is already in the painter's
    // coordinates.
    const QRect frame = coverFrame_->geometry();
    const ImageInfo info = GetImageInfo(m_cover);
    const QSize size = CoverSizeInFrame(frame.width(), frame.height(), info.width, info.height);
    // Also skips a picture so thin that a side was scaled down to 0.
    if (size.isEmpty()) return;
    QPainter painter(this);
    StretchDrawImage(painter, frame.x(), frame.y(), size.width(), size.height(), m_cover, 0, 0,
                     info.width, info.height);
}

void CDirectInputDlg::OnOpenStorePage() {
    // An m_bookId that BookId::From does not accept opens nothing, without a message.
    if (const std::optional<BookId> id = BookId::From(m_bookId))
        shell_.OpenUrl(StorePageAddress(*id));
}
