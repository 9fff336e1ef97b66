#pragma once

#include <QDate>
#include <QFont>
#include <QString>
#include <QVariant>

#include <functional>

class QLabel;
class QToolButton;
class QWidget;

namespace sv {

class IEntryIconList;
class TInfo2Item;
class TVirtualImageList;

// The row-kind codes of the General tab; codes not listed behave like kind 1.
enum TRowKind : int {
    rkText = 1,
    rkMasked = 2,
    rkFile = 3,
    rkUser = 4,
    rkDate = 5,
    rkMonth = 6,
    rkMemo = 7,
    rkDescription = 8,
    rkCombo = 9,
    rkPickList = 10,
    rkPassword = 11,
    rkExpiry = 12,
    rkAddress = 13,
    rkRichText = 14,
    rkCheckedDate = 15,
    rkText16 = 16,
    rkText17 = 17,
    rkKeyFile = 19,
    rkLink = 20,
    rkMaskedCode = 21,
};

// The object names of a key-file row's buttons.
inline constexpr char kLoadKeyFileButton[] = "btnLoadKeyFile";
inline constexpr char kOpenCertificateButton[] = "btnOpenCertificate";
inline constexpr char kSaveKeyFileButton[] = "btnSaveKeyFile";

// The row buttons and the icon click, each run by the dialog's handler of that name.
enum class TRowHandler {
    HidePasswordClick,
    OpenFileClick,
    SelectEntryClick,
    PassGenClick,
    LoadKeyFileClick,
    OpenCertificateClick,
    SaveKeyFileClick,
    OpenURLClick,
    InsertExpireClick,
    acSelectIconExecute,
};

// What the rows show besides the entry's own values.
struct TRowEnvironment
{
    QFont PasswordFont;
    // The database shows passwords in edit boxes (FLastShowEditPass).
    bool ShowPasswords = false;
    // False on an enterprise-server database open offline: the icon takes no click.
    bool IconClickable = true;
    const IEntryIconList* LargeIcons = nullptr;
    const IEntryIconList* SmallIcons = nullptr;
    // The large-list index of the entry's icon.
    int EntryImageIndex = 0;
    // The shared small command icons; none leaves the buttons without pictures.
    const TVirtualImageList* svgSmall = nullptr;
    // The date a date row shows when its value is no date.
    QDate Today;
    std::function<void(TRowHandler, QWidget* control)> Handler;
};

// n * s rounded to the nearest integer, halves to even.
int ScaledSize(int n, float s);

// The label column: 24 g + the widest label, at least 100 g and at most 400 g.
int FittedLabelWidth(int widestLabel, float g);

// Builds the General tab row by row into the scroll box's content widget, whose vertical layout takes
// the rows in order. Lives for one load; the rows belong to the content widget.
class TGeneralRowBuilder
{
public:
    TGeneralRowBuilder(QWidget& rows, const TInfo2Item& entry, float scale, TRowEnvironment environment);

    // One row: a label and the value control of the kind, which it returns (edit, memo, rich-text
    // editor, combo box or date picker). value: Null, a text, an integer or a day number; list: the
    // combo box's lines separated by CR LF, or Null.
    QWidget* AddFieldRow(const QString& caption, const QVariant& value, int kind, const QVariant& list, bool readOnly);
    // The strength display under a password row: imgPassword and lblSecsToCrack.
    void AddStrengthRow();

    QWidget* CurrentPanel() const noexcept { return m_panel; }
    QLabel* CurrentLabel() const noexcept { return m_label; }
    QToolButton* LastButton() const noexcept { return m_lastButton; }
    int WidestLabel() const noexcept { return m_widestLabel; }
    float Scale() const noexcept { return m_scale; }
    int Scaled(int n) const { return ScaledSize(n, m_scale); }

private:
    QToolButton* AddSpeedButton(int image, const QString& hint, TRowHandler handler, QWidget* control);
    QWidget* AddDateControl(int kind, const QVariant& value);

    QWidget& m_rows;
    const TInfo2Item& m_entry;
    float m_scale;
    TRowEnvironment m_environment;
    QWidget* m_panel = nullptr;
    QLabel* m_label = nullptr;
    QToolButton* m_lastButton = nullptr;
    int m_widestLabel = 50;
};

// The row label of a caption: a colon is added unless the caption has one anywhere.
QString RowLabelText(const QString& caption);

} // namespace sv
