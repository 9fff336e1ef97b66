#pragma once

#include "core/model/ModelTypes.h"
#include "entries/dialogs/RowBuilder.h"

#include <QString>
#include <QVariant>

#include <span>

class QWidget;

namespace sv {

class TInfo2Item;
class TfrmNewModPasswd;
struct TTranslatedTexts;

// What a row of the General tab shows and writes back.
enum class TRowShows {
    Field, // the entry's field Index
    User,
    Password,
    Address,
    Expiry, // the expiry date, mirrored into field MirrorField when there is one
    CommandLine,
    KeyFile, // the file name of key attachment Index
    // The entry's own properties, made by the dialog's row functions that custom entries share.
    Category,
    Importance,
    Tags,
    Comments,
};

enum TTypeRowFlag : unsigned {
    // Shown read-only and never written back.
    trReadOnly = 1u << 0,
    trReadOnlyOnLink = 1u << 1,
    trHalved = 1u << 2,
    // On the URLs tab except in beginner mode.
    trMovedToURLs = 1u << 3,
    trStrengthAfter = 1u << 4,
    trMirrorUser = 1u << 5,
    trMirrorPassword = 1u << 6,
    trMirrorAddress = 1u << 7,
    // A date field: today when it holds no day number, "0" when unticked.
    trTodayWhenNoDay = 1u << 8,
};

// A text id with its English, a text of the active language, a fixed text, or none: the field's own name.
struct TRowCaption
{
    const char* Id = nullptr;
    const char* English = nullptr;
    QString TTranslatedTexts::*Translated = nullptr;
};

// What a row does beyond a plain field: a step after it is made, a stored value shown otherwise and
// written back, and a step after it is written.
struct TTypeRowContext
{
    TfrmNewModPasswd& Form;
    TGeneralRowBuilder& Builder;
    QWidget& Control;
    TInfo2Item& Entry;
};

struct TTypeRowHooks
{
    void (*Made)(const TTypeRowContext&) = nullptr;
    QString (*Shown)(const QString& stored) = nullptr;
    QString (*Stored)(const QString& shown) = nullptr;
    void (*Written)(const QWidget& form, TInfo2Item& entry) = nullptr;
};

struct TTypeRow
{
    const char* Name = nullptr;
    TRowCaption Caption = {};
    TRowShows Shows = TRowShows::Field;
    int Index = -1;
    int Kind = rkText;
    QString (*List)() = nullptr;
    unsigned Flags = 0;
    int MirrorField = -1;
    TTypeRowHooks Hooks = {};
};

// The rows of a built-in type in the order they show; none for custom entries and documents.
std::span<const TTypeRow> TypeRows(TInfoClass type);

QString TypeRowCaption(const TTypeRow& row, const TInfo2Item& entry);
QVariant TypeRowValue(const TTypeRow& row, const TInfo2Item& entry);
// Writes the row's control back into the entry; a link keeps its fields, user name, password and address.
void WriteTypeRow(const TTypeRow& row, const QWidget& form, TInfo2Item& entry);

} // namespace sv
