#pragma once

#include <QString>

namespace sv {

class TInfo2Item;
class TXmlNode;

// Writes the entry's user name, password, one-time code and field values into a form description
// sent by the browser extension, and replaces the text by the filled form.
void FillWebFormData(const TInfo2Item& entry, QString& formText);

// Sets the value of every non-hidden input of that name (case ignored) in every form under root.
bool SetFormFieldValue(TXmlNode& root, const QString& inputName, const QString& value);

// "text", "email", "password", "tel" and "url", case ignored.
bool IsTextInputType(const QString& type);

} // namespace sv
