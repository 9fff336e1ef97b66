// The value rows of the details pane: which rows each entry type shows, and what their buttons do.
#include "view/details/DetailsPane.h"

#include "core/common/DateTimes.h"
#include "core/common/Exceptions.h"
#include "core/common/Grouping.h"
#include "core/common/WipingString.h"
#include "core/crypto/StringCipher.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/otp/OTPAuthenticator.h"
#include "databases/items/ItemOperations.h"
#include "services/datamodule/DmStorage.h"
#include "services/images/SvgImages.h"
#include "services/neighbours/SignInPrompts.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/DateTexts.h"
#include "services/texts/EntryTexts.h"
#include "services/texts/FormatText.h"
#include "services/texts/TranslatedTexts.h"
#include "services/texts/Translations.h"
#include "view/MainView.h"
#include "view/ViewActions.h"
#include "view/ViewChanges.h"
#include "view/ViewHost.h"
#include "view/details/DetailTexts.h"

#include "ui_DetailsPane.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace sv {

using namespace detailtexts;

namespace {

// Pixel sizes. The height of a memo row is only its starting size, since FinishRows lets the
// comment row grow beyond it.
constexpr int kRowHeight = 32;
constexpr int kMemoRowHeight = 200;
constexpr int kCaptionWidth = 120;
constexpr int kRemainingWidth = 64;
constexpr int kCopyImage = 20;
constexpr int kRevealImage = kEyeClosedImage;
// Milliseconds: the countdown beside a one-time password shows whole seconds, so one tick a second
// keeps it current.
constexpr int kTOTPInterval = 1000;

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// A value that does not fit ends in an ellipsis; the label keeps its whole text.
class TElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // Paints in place of QLabel and shortens only what is drawn. text() still returns the whole
    // value, which RowTexts relies on, and a resize needs no new text because the ellipsis is
    // worked out at each paint.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QRect area = contentsRect();
        painter.drawText(area, static_cast<int>(alignment()),
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

// Borrows the placeholder colour of the widget's own palette, so no fixed grey is written into the
// code.
void SetGrey(QWidget& widget)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    widget.setPalette(palette);
}

// A whole day number as a date; below 2 and the never-expires value show nothing.
QString DayText(const QString& raw)
{
    // Text that is no number, the empty text included, also gives an empty result. "45000.75"
    // passes the range check and is floored to day 45000, while "1" gives nothing.
    bool number = false;
    const double day = raw.trimmed().toDouble(&number);
    if (!number || day < 2 || day >= kNoExpiry)
        return {};
    return DateToStr(std::floor(day));
}

// A stored day number, or today when the text is no number.
double DayOrToday(const QString& raw, TDateTime now)
{
    bool number = false;
    const double day = raw.trimmed().toDouble(&number);
    return number ? day : std::floor(now);
}

QString WithoutLineBreaks(QString text)
{
    // The pair has to go first: "a\r\nb" then becomes "a", two spaces, "b". Replacing the single
    // characters first would leave four spaces.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
    text.replace(u'\n', QStringLiteral("  "));
    text.replace(u'\r', QStringLiteral("  "));
    return text;
}

// Informational rows have nothing to copy by button, and a memo offers copying through its own
// context menu.
bool HasCopyButton(int kind)
{
    return kind != dkInfo && kind != dkMemo;
}

// An index past the end gives an empty text, and AddDetailRow makes no row for that. An entry with
// fewer fields than its type expects therefore just shows fewer rows.
QString FieldValue(const TInfo2Item& item, int index)
{
    const TPswFields& fields = item.GetFields();
    return index < fields.Count() ? fields[index]->GetValue() : QString();
}

// The stored secret in plain text, under the entry's second-password key when it has one unlocked.
TWipingString Decipher(const TInfo2Item& item, const QString& stored)
{
    // The key is kept in a local variable because UnprotectValue gets a pointer into it; without a
    // second key it gets null.
    const std::optional<TKey128> key = item.GetSecondKey();
    return TWipingString(UnprotectValue(stored, key ? &*key : nullptr));
}

} // namespace

// Uses the host's clock, not the system's, so that the code, the countdown and the copied code
// agree on the time.
qint64 TDetailsPane::UnixTime() const
{
    return ToQDateTime(m_view.Host().Now()).toSecsSinceEpoch();
}

// The time step is computed from the entry's own period. An entry without a secret has an empty
// code, which btnCopyClick then leaves out of the clipboard.
QString TDetailsPane::CurrentCode(const TInfo2Item& item) const
{
    if (item.Secret.isEmpty())
        return {};
    return TsvOTPAuthenticator::GetOTP(item.Secret, TsvOTPAuthenticator::TimeStepAt(UnixTime(), item.TotpPeriod),
                                       item.TotpDigits, item.TotpPeriod, static_cast<TOTPAlgorithm>(item.TotpAlg));
}

// The active item counts only while its fingerprint is the one ShowDetails recorded. This keeps a
// button or timer of an older row from acting on an entry selected since; after ClearDetails the
// recorded fingerprint is empty and the result is null.
TInfo2Item* TDetailsPane::ShownEntry() const
{
    TInfo2Item* item = m_view.Changes().ActiveInfoItem();
    return item != nullptr && !m_shownFinger.isEmpty() && item->FingerPrint == m_shownFinger ? item : nullptr;
}

// Returns null for an empty value, so callers pass their values without testing them first. The
// row's label carries what the handlers need later: its kind in the property "tag" and the raw
// value in "helpKeyword". The shown text may be masked, formatted or shortened, so the handlers
// must not take their value from it.
QWidget* TDetailsPane::AddDetailRow(const QString& caption, const QString& rawValue, int kind)
{
    if (rawValue.isEmpty())
        return nullptr;
    QWidget* contents = m_ui->ScrollBox1Contents;
    auto* row = new QWidget(contents);
    row->setBackgroundRole(QPalette::Base);
    const bool memo = kind == dkMemo;
    row->setFixedHeight(memo ? kMemoRowHeight : kRowHeight);
    auto* captionLabel = new QLabel(row);
    captionLabel->setObjectName(QStringLiteral("lblCaption"));
    // The visible caption may be cut to the column's width, so the whole one goes into the tool
    // tip and the property that RowTexts reads.
    captionLabel->setText(captionLabel->fontMetrics().elidedText(caption, Qt::ElideRight, kCaptionWidth));
    captionLabel->setToolTip(caption);
    captionLabel->setProperty("caption", caption);

    if (memo) {
        auto* layout = new QVBoxLayout(row);
        layout->setContentsMargins(8, 0, 8, 4);
        layout->setSpacing(0);
        layout->addWidget(captionLabel);
        auto* edit = new QPlainTextEdit(row);
        edit->setObjectName(QStringLiteral("memValue"));
        edit->setReadOnly(true);
        edit->setPlainText(rawValue);
        SetMemoWordWrap(*edit, ProgramOptions.WordWrapMemo);
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QWidget::customContextMenuRequested, this,
                [this, edit](const QPoint& at) { ShowCommentsMenu(*edit, at); });
        edit->setContentsMargins(4, 4, 8, 8);
        // Wheel events of a text box arrive at its viewport, so the filter sits there; eventFilter
        // gets back to the memo through the viewport's parent.
        edit->viewport()->installEventFilter(this);
        layout->addWidget(edit, 1);
        m_rows->addWidget(row);
        return row;
    }

    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 8, 4);
    layout->setSpacing(4);
    captionLabel->setFixedWidth(kCaptionWidth);
    captionLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(captionLabel);

    // These two kinds use a plain QLabel, which cuts an overlong text at its edge without an
    // ellipsis.
    const bool unclipped = kind == dkSecret || kind == dkUnclipped;
    QLabel* label = unclipped ? new QLabel(row) : new TElidedLabel(row);
    label->setObjectName(QStringLiteral("lblValue"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The width hint is ignored, so that a long value cannot widen the row and with it the pane.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setProperty("tag", kind);
    // For a secret this is the stored form; it becomes plain text only when the user reveals or
    // copies it.
    label->setProperty("helpKeyword", rawValue);
    switch (kind) {
    case dkInfo:
        label->setText(rawValue);
        SetGrey(*label);
        break;
    case dkSecret:
        label->setText(Utf8(kMaskedSecret));
        break;
    case dkLink: {
        label->setText(rawValue);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
        label->setPalette(palette);
        QFont font = label->font();
        font.setUnderline(true);
        label->setFont(font);
        label->setCursor(Qt::PointingHandCursor);
        // A QLabel has no click signal. The filter catches the release of the left button and
        // passes the label to lblLinkClick.
        label->installEventFilter(this);
        break;
    }
    case dkDate:
        label->setText(DayText(rawValue));
        break;
    // Only the display is formatted. btnCopyClick takes the raw value, so the copied number has
    // the form in which it was stored; the same holds for the IBAN below.
    case dkCardNumber:
        label->setText(FormatCardNumber(rawValue));
        break;
    case dkIBAN:
        label->setText(FormatIBAN(rawValue));
        break;
    // Left empty here, as TimerTOTPTimer fills in the code once the countdown label exists.
    case dkOneTimePassword:
        break;
    default:
        label->setText(WithoutLineBreaks(rawValue));
        break;
    }
    layout->addWidget(label, 1);

    if (kind == dkOneTimePassword) {
        auto* remaining = new QLabel(row);
        remaining->setObjectName(QStringLiteral("lblRemaining"));
        remaining->setFixedWidth(kRemainingWidth);
        remaining->setContentsMargins(4, 4, 4, 4);
        SetGrey(*remaining);
        layout->addWidget(remaining);
        // The timer is a child of the label and dies with the row, so nobody has to stop it when
        // the selection changes.
        auto* timer = new QTimer(label);
        timer->setObjectName(QStringLiteral("TimerTOTP"));
        timer->setInterval(kTOTPInterval);
        connect(timer, &QTimer::timeout, this, [this, label] { TimerTOTPTimer(label); });
        timer->start();
        // Fills the row at once, where the first tick would come a second later. It needs
        // lblRemaining to be in the row already, because it looks the label up by name.
        TimerTOTPTimer(label);
    }
    AddRowButtons(*row, *label, kind);
    m_rows->addWidget(row);
    return row;
}

// The row must already have its layout, to which the buttons are appended from left to right. The
// handlers capture the label by reference, which refers to the widget itself and not to this
// call's parameter; label and buttons are children of the same row.
void TDetailsPane::AddRowButtons(QWidget& row, QLabel& label, int kind)
{
    const TSharedImages* images = m_view.SharedImages();
    // 32 - 4 - 8 gives a height of 20 pixels, so a button measures 22 by 20.
    const int height = kRowHeight - 4 - 8;
    const auto addButton = [&](const char* name, const char* hint, int image) {
        auto* button = new QToolButton(&row);
        button->setObjectName(Utf8(name));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::TabFocus);
        button->setToolTip(Utf8(hint));
        button->setFixedSize(height + 2, height);
        if (images != nullptr)
            button->setIcon(QIcon(QPixmap::fromImage(images->svgSmall.Image(image))));
        row.layout()->addWidget(button);
        return button;
    };
    if (kind == dkSecret) {
        const TInfo2Item* item = ShownEntry();
        // In a file located on the server, an entry with seal status 1 to 3 gets no reveal button.
        // The copy button stays, and btnCopyClick runs the policy check before it deciphers
        // anything.
        const bool sealed = m_view.CurFile().Location == flDIZServer && item != nullptr && item->GetSealStatus() >= 1 &&
                            item->GetSealStatus() <= 3;
        if (item != nullptr && item->CanRead(false) && !sealed) {
            QToolButton* reveal = addButton("btnReveal", IDS_173, kRevealImage);
            // Pressed and released are used instead of clicked, so the secret is readable only
            // while the button is held down.
            connect(reveal, &QToolButton::pressed, this, [this, &label] { btnRevealMouseDown(&label); });
            connect(reveal, &QToolButton::released, this, [this, &label] { btnRevealMouseUp(&label); });
        }
    }
    if (HasCopyButton(kind)) {
        QToolButton* copy = addButton("btnCopy", IDS_172, kCopyImage);
        connect(copy, &QToolButton::clicked, this, [this, &label] { btnCopyClick(&label); });
    }
}

// A secret row gets the field's stored Value, because btnCopyClick and btnRevealMouseDown decipher
// it on demand; the other kinds get the result of GetValue. An index past the end makes no row.
QWidget* TDetailsPane::AddFieldRow(const TInfo2Item& item, int index, int kind)
{
    const TPswFields& fields = item.GetFields();
    if (index >= fields.Count())
        return nullptr;
    const TPswField& field = *fields[index];
    const QString caption = GetTranslatedText(field.Name);
    return AddDetailRow(caption, kind == dkSecret ? field.Value : field.GetValue(), kind);
}

// The order of the calls is the order of the rows on screen, which is why the field indexes below
// do not simply count up. Fields are addressed by their position in the entry, so a change to an
// entry type's field layout has to be followed here.
void TDetailsPane::ShowEntryRows(TInfo2Item& item)
{
    const TTranslatedTexts& t = TranslatedTexts;
    // Both conditions must hold: the right to read, and an unlocked second password. Branches that
    // test this flag leave the password row out altogether, whereas others show it masked.
    const bool readable = item.CanRead(false) && item.IsSecondKeyUnlocked();
    const auto tail = [&] { AddCommonTail(item); };
    const auto field = [&](int index, int kind) { AddFieldRow(item, index, kind); };
    // The date is formatted before the row is made, so the copy button gives the date as shown.
    // With onlyAboveOne a stored "0" makes no row; without it, day 0 is shown as a date.
    const auto dateField = [&](int index, bool onlyAboveOne) {
        const TPswFields& fields = item.GetFields();
        if (index >= fields.Count())
            return;
        const double day = DayOrToday(fields[index]->GetValue(), m_view.Host().Now());
        if (!onlyAboveOne || day > 1)
            AddDetailRow(GetTranslatedText(fields[index]->Name), DateToStr(day), dkText);
    };
    // An expiry day of 1 or less, or one from kNoExpiry on, counts as no expiry and makes no row.
    const auto expiry = [&] {
        if (item.EDate > 1 && item.EDate < kNoExpiry)
            AddDetailRow(t.strSExpiryDate, ExpiryDateToStr(item), dkInfo);
    };
    switch (item.InfoClass()) {
    case icCreditCard:
        // The card type is stored as a value that CardTypeToStr turns into a name, so this field
        // cannot go through the field helper.
        if (item.GetFields().Count() > 0)
            AddDetailRow(GetTranslatedText(item.GetFields()[0]->Name), CardTypeToStr(FieldValue(item, 0)), dkInfo);
        field(1, dkText);
        field(2, dkCardNumber);
        field(3, dkText);
        field(4, dkSecret);
        field(5, dkText);
        field(6, dkLink);
        field(8, dkText);
        field(7, dkSecret);
        field(9, dkSecret);
        AddDetailRow(t.strSAuthor, item.Author, dkInfo);
        break;
    case icLicense:
        for (int index : {0, 1, 2, 11, 3, 4})
            field(index, dkText);
        field(5, dkLink);
        field(7, dkText);
        field(8, dkSecret);
        dateField(9, true);
        field(10, dkText);
        expiry();
        AddDetailRow(t.strSCategory, item.Category, dkInfo);
        AddDetailRow(t.strSAuthor, item.Author, dkInfo);
        break;
    case icIdentity:
        for (int index : {0, 2, 3, 1})
            field(index, dkText);
        field(12, dkLink);
        dateField(13, false);
        for (int index : {4, 5, 16, 6, 7, 8, 9, 10, 11, 14, 15})
            field(index, dkText);
        AddDetailRow(t.strSCategory, item.Category, dkInfo);
        AddDetailRow(t.strSAuthor, item.Author, dkInfo);
        break;
    case icECCard:
        for (int index : {0, 1, 2, 3, 4})
            field(index, dkText);
        field(5, dkIBAN);
        AddDetailRow(t.strSURL, item.GetURL(), dkLink);
        AddDetailRow(t.strSUsername, item.GetLogin(), dkText);
        // Shown even when it may not be read: the copy's policy check refuses it then.
        AddDetailRow(t.strSPassword, item.Pass, dkSecret);
        for (int index : {6, 7, 8})
            field(index, dkText);
        field(9, dkSecret);
        expiry();
        AddDetailRow(t.strSAuthor, item.Author, dkInfo);
        break;
    case icEncryptedFile:
        AddDetailRow(t.strSPassword, item.Pass, dkSecret);
        AddDetailRow(t.strSCategory, item.Category, dkInfo);
        AddDetailRow(t.strSAuthor, item.Author, dkInfo);
        break;
    case icDocument: {
        bool number = false;
        // The field holds the size in bytes: "1536" shows as "1.50 KB". Text that is no number
        // makes no size row.
        const double bytes = FieldValue(item, 0).toDouble(&number);
        if (number)
            AddDetailRow(Utf8(IDS_213), QString::asprintf(kSizeInKB, bytes / 1024), dkInfo);
        AddDetailRow(t.strSCategory, item.Category, dkInfo);
        AddDetailRow(t.strSAuthor, item.Author, dkInfo);
        if (item.CDate() > 1)
            AddDetailRow(t.strSLastModified, DateTimeToStr(item.CDate()), dkInfo);
        break;
    }
    case icPuTTy:
        AddDetailRow(Utf8(IDS_41), item.GetURL(), dkLink);
        AddDetailRow(t.strSUsername, item.GetLogin(), dkUserName);
        // Here the password row is missing when the entry is not readable, unlike the card types
        // above, where it stays masked.
        if (readable)
            AddDetailRow(t.strSPassword, item.Pass, dkSecret);
        if (item.GetFields().Count() > 0)
            AddDetailRow(GetTranslatedText(item.GetFields()[0]->Name), PuttyProtocolToStr(FieldValue(item, 0)), dkText);
        field(1, dkText);
        field(2, dkSecret);
        AddDetailRow(t.strSAuthor, item.Author, dkInfo);
        // Importance 1 is treated as the ordinary case and gets no row.
        if (item.Importance != 1)
            AddDetailRow(t.strSImportance, GetImportanceText(item), dkInfo);
        expiry();
        AddDetailRow(t.strSCategory, item.Category, dkInfo);
        break;
    case icTeamViewer: {
        AddDetailRow(Utf8(IDS_42), item.GetURL(), dkText);
        if (readable)
            AddDetailRow(t.strSPassword, item.Pass, dkSecret);
        if (item.GetFields().Count() > 0) {
            // A stored mode outside the three names shows its number.
            const QString stored = FieldValue(item, 0);
            bool number = false;
            const int mode = stored.trimmed().toInt(&number);
            static constexpr const char* kModes[] = {kRemoteControl, kFileTransfer, kVPN};
            // "1" shows as "File transfer" and "7" as "7". The range test also protects the access
            // to the array, so it must follow the number of names in kModes.
            const QString shown = number && mode >= 0 && mode <= 2 ? Utf8(kModes[mode]) : stored;
            AddDetailRow(GetTranslatedText(item.GetFields()[0]->Name), shown, dkText);
        }
        tail();
        break;
    }
    case icCertificate:
        if (readable)
            AddDetailRow(t.strSPassword, item.Pass, dkSecret);
        tail();
        break;
    case icPasskey:
        AddDetailRow(t.strSUsername, item.GetLogin(), dkUserName);
        AddDetailRow(t.strSURL, item.GetURL(), dkLink);
        AddDetailRow(Utf8(IDS_44), FieldValue(item, 3), dkInfo);
        tail();
        break;
    default: {
        AddDetailRow(t.strSUsername, item.GetLogin(), dkUserName);
        if (readable)
            AddDetailRow(t.strSPassword, item.Pass, dkSecret);
        // A remote-desktop address shows as the user typed it.
        AddDetailRow(t.strSURL, item.GetURL(), dkLink);
        // Only this branch shows custom fields, and only for a readable entry; the loop passes
        // over fields of other kinds.
        if (readable)
            for (const TPswField& custom : item.GetFields()) {
                if (custom.Kind() != fkCustom)
                    continue;
                const bool secret = custom.Type_ == ftPassword || custom.Type_ == ftProtected;
                // The same rule as in AddFieldRow: secret kinds hand over the stored value, to be
                // deciphered on demand.
                AddDetailRow(custom.Name, secret ? custom.Value : custom.GetValue(),
                             secret ? dkSecret : FieldTypeToDetailKind(custom.Type_));
            }
        // The secret decides whether there is a row. What the label shows and the button copies is
        // the current code from CurrentCode, never the secret.
        AddDetailRow(Utf8(kTOTP), item.Secret, dkOneTimePassword);
        tail();
        break;
    }
    }
    // Called for an empty comment too, because it also finishes the layout of the rows.
    AddCommentRow(item.GetComment());
}

// The closing rows shared by several entry types. Other types add their own selection in
// ShowEntryRows, so a row added here does not appear for them.
void TDetailsPane::AddCommonTail(const TInfo2Item& item)
{
    const TTranslatedTexts& t = TranslatedTexts;
    if (item.Importance != 1)
        AddDetailRow(t.strSImportance, GetImportanceText(item), dkInfo);
    if (item.EDate > 1 && item.EDate < kNoExpiry)
        AddDetailRow(t.strSExpiryDate, ExpiryDateToStr(item), dkInfo);
    AddDetailRow(t.strSAuthor, item.Author, dkInfo);
    if (item.CDate() > 1)
        AddDetailRow(t.strSLastModified, DateTimeToStr(item.CDate()), dkInfo);
    AddDetailRow(t.strSCategory, item.Category, dkInfo);
    AddDetailRow(t.strSTags, item.Tags, dkInfo);
}

// With an empty comment AddDetailRow returns null, and FinishRows then puts a stretch below the
// rows instead.
void TDetailsPane::AddCommentRow(const QString& comment)
{
    FinishRows(AddDetailRow(TranslatedTexts.strSComments, comment, dkMemo));
}

// Reads the rows back from their widgets by object name, so the names set in AddDetailRow have to
// match. Value is the displayed text: a masked secret gives its asterisks, while a shortened label
// still gives its whole text.
std::vector<TDetailsPane::TRowText> TDetailsPane::RowTexts() const
{
    std::vector<TRowText> texts;
    for (QWidget* row : Rows()) {
        TRowText text;
        if (auto* caption = row->findChild<QLabel*>(QStringLiteral("lblCaption")))
            text.Caption = caption->property("caption").toString();
        if (auto* label = row->findChild<QLabel*>(QStringLiteral("lblValue"))) {
            text.Value = label->text();
            text.Kind = label->property("tag").toInt();
            text.Label = label;
        } else if (auto* memo = row->findChild<QPlainTextEdit*>(QStringLiteral("memValue"))) {
            text.Value = memo->toPlainText();
            text.Kind = dkMemo;
        }
        texts.push_back(text);
    }
    return texts;
}

void TDetailsPane::CopyToClipboard(TInfo2Item* item, const QString& text)
{
    // The pane has fetched the row's value itself (a field, a deciphered secret, the code of the view's
    // clock): it goes as a text, with the item for the checks and the stamp.
    CopyItemToClipboard(item, kCopyText, text);
}

void TDetailsPane::btnCopyClick(QLabel* label)
{
    TInfo2Item* item = ShownEntry();
    if (label == nullptr || item == nullptr)
        return;
    const int kind = label->property("tag").toInt();
    RunViewCommand([&] {
        TWipingString text;
        if (kind == dkSecret) {
            // Has to run before the secret is deciphered. The password row can be there even for
            // an entry that may not be read, so this check is what decides.
            dmStorage().CheckItemPolicy(m_view.WorkingFile(), item, rights::Read, 0, false);
            text = Decipher(*item, label->property("helpKeyword").toString());
        } else if (kind == dkOneTimePassword) {
            text.Assign(CurrentCode(*item));
        } else {
            text.Assign(label->property("helpKeyword").toString());
        }
        // An empty result leaves the clipboard as it was, with nothing overwritten.
        if (!text.IsEmpty())
            CopyToClipboard(item, text.Text());
    });
}

// The second password is asked for first; if AskSecondPasswordForItem returns false, the label
// stays masked.
void TDetailsPane::btnRevealMouseDown(QLabel* label)
{
    TInfo2Item* item = ShownEntry();
    if (label == nullptr || item == nullptr || !AskSecondPasswordForItem(*item))
        return;
    RunViewCommand([&] {
        const TWipingString plain = Decipher(*item, label->property("helpKeyword").toString());
        m_view.UseItem(item);
        label->setText(plain.Text());
        // Set last, so that a failure in the steps before leaves the property unset and
        // btnRevealMouseUp has nothing to hide.
        label->setProperty("revealed", true);
    });
}

void TDetailsPane::btnRevealMouseUp(QLabel* label)
{
    if (label == nullptr || !label->property("revealed").toBool())
        return;
    // The mask comes back before the entry is looked up, so the secret disappears even when the
    // selection has changed while the button was held.
    label->setText(Utf8(kMaskedSecret));
    label->setProperty("revealed", false);
    if (TInfo2Item* item = ShownEntry())
        RunViewCommand([&] { m_view.UseItem(item); });
}

// Opens the raw address from the property, not the label's text, which is for display only.
void TDetailsPane::lblLinkClick(QLabel* label)
{
    TInfo2Item* item = ShownEntry();
    const QString text = label ? label->property("helpKeyword").toString() : QString();
    if (item != nullptr && !text.isEmpty())
        OpenInfoItem(item, text, 0);
}

void TDetailsPane::TimerTOTPTimer(QLabel* label)
{
    // This runs from a timer, and an exception must not escape into Qt's event loop. A failed tick
    // leaves the old text in place and the next one tries again.
    try {
        // A period of 0 is turned away because it would divide by zero below.
        const TInfo2Item* item = ShownEntry();
        if (label == nullptr || item == nullptr || item->TotpPeriod == 0)
            return;
        label->setText(CurrentCode(*item));
        const qint64 period = item->TotpPeriod;
        // With a period of 30 and the time 100, 100 % 30 is 10 and the label reads "[20]". On a
        // multiple of the period it reads "[30]", so the countdown runs from the full period down
        // to 1.
        const qint64 remaining = period - UnixTime() % period;
        if (auto* counter = label->parentWidget()->findChild<QLabel*>(QStringLiteral("lblRemaining")))
            counter->setText(FormatText(QStringLiteral("[%d]"), {std::int64_t{remaining}}));
    } catch (...) {
    }
}

} // namespace sv
