/*
 * Turns the page script's JSON answer into a TWebPage, checking the shape at each level on the way
 * down: root object, forms array, form object, inputs array, input object. The first mismatch
 * throws through Unreadable, so a caller gets either the whole page or none of it.
 */
#include "entries/core/WebFormPage.h"

#include "core/common/Exceptions.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace sv {

namespace {

[[noreturn]] void Unreadable()
{
    throw ESVException(QString::fromLatin1(kWebPageUnreadable));
}

QString TextOf(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    // A missing key or a null reads as empty text, while a number, boolean, array or object
    // refuses the whole page.
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isString())
        Unreadable();
    return value.toString();
}

} // namespace

TWebPage ReadWebPage(QByteArrayView json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        Unreadable();
    const QJsonObject root = document.object();
    TWebPage page;
    page.Title = TextOf(root, QLatin1StringView("title"));
    const QJsonValue forms = root.value(QLatin1StringView("forms"));
    if (!forms.isArray())
        Unreadable();
    // Runs on across the forms, so the limit holds for the page: input 100000 is still read, the
    // next one throws.
    qsizetype count = 0;
    for (const QJsonValue& formValue : forms.toArray()) {
        // toObject() gives an empty object for a non-object, so this lookup may come before the
        // check.
        const QJsonValue inputs = formValue.toObject().value(QLatin1StringView("inputs"));
        if (!formValue.isObject() || !inputs.isArray())
            Unreadable();
        TWebPageForm& form = page.Forms.emplace_back();
        for (const QJsonValue& inputValue : inputs.toArray()) {
            if (!inputValue.isObject() || ++count > kMaxWebPageInputs)
                Unreadable();
            const QJsonObject input = inputValue.toObject();
            TWebPageInput& read = form.Inputs.emplace_back();
            read.Type = TextOf(input, QLatin1StringView("type"));
            read.Name = TextOf(input, QLatin1StringView("name"));
            read.Value.Assign(TextOf(input, QLatin1StringView("value")));
        }
    }
    return page;
}

} // namespace sv
