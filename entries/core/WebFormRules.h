#pragma once

#include "core/common/WipingString.h"
#include "core/model/PswFields.h"
#include "entries/core/WebFormPage.h"

#include <QString>

#include <vector>

namespace sv {

class TInfo2Item;

// One row of the web-form editor's field list: a field of the working copy with the value it fills in.
struct TWebFormRow
{
    TFieldKind Kind = fkCustom;
    QString Name;
    QString InputId;
    TWipingString Value;
};

// The row's "Field" text, the token the page shows where the row is dropped: "<" + name + ">".
QString WebFormToken(const TWebFormRow& row);

// A value to put into one input element: the element's form and its place among that form's inputs.
struct TWebFormFill
{
    int Form = 0;
    int Input = 0;
    QString Name;
    TWipingString Value;
};

struct TWebFormFillResult
{
    std::vector<TWebFormFill> Fills;
    // The rows whose input id was set, each once, in row order.
    std::vector<int> ChangedRows;
};

// Fills the page's log-on forms (those with a password input) from the rows, as the sequence asks for the
// user name and the password, and records the filled inputs' names as the rows' input ids.
TWebFormFillResult FillWebForm(const TWebPage& page, const QString& sequence, std::vector<TWebFormRow>& rows);

// Learns from the values the page's inputs hold now, in every form, which input takes which row; the last
// matching input wins. Gives the rows whose input id changed, each once, in row order.
std::vector<int> LearnWebForm(const TWebPage& page, const QString& userName, const QString& password,
                              std::vector<TWebFormRow>& rows);

// The working copy of the editor: the user-name field (when the entry has a user name), the password field
// (when it has one) and a copy of every field of the entry, in that order.
void BuildWebFormCopy(const TInfo2Item& entry, TInfo2Item& copy);
// The copy's field list as rows.
std::vector<TWebFormRow> WebFormRows(const TInfo2Item& copy);
// Writes the rows' input ids into the entry: the user-name and password rows into its log-on and password
// ids, every other row into the entry's field at the same place as the row's working field. When there is a
// row at all, the entry's window title becomes the title.
void WriteBackWebFormData(const std::vector<TWebFormRow>& rows, const QString& title, TInfo2Item& entry);

} // namespace sv
