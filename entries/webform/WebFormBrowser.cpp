/*
 * Builds the JavaScript that reads, fills and drops a token into the form inputs of a web page,
 * and supplies the page class that announces its navigations. Each builder only returns script
 * text; running it and taking its answer (a JSON string, a count or a boolean) is left to the
 * caller. A fill names its target by form index and input index as the read script listed them,
 * which is why both scripts share one piece of code that lists and names inputs.
 */
#include "entries/webform/WebFormBrowser.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>

namespace sv {

namespace {

// The script applied to data, the JSON text of one value.
QString WithData(const QString& function, const QJsonObject& data)
{
    // Wraps the function in parentheses and calls it at once, so {"x":1} gives (function (data)
    // {...})({"x":1}) and the function's return value becomes the result of the script.
    return QLatin1Char('(') + function + QStringLiteral(")(") +
           QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)) + QLatin1Char(')');
}

// The input elements of a form, in order, and the name an input is known by; the read and fill scripts
// count them alike.
constexpr QLatin1StringView kFormInputs("function inputs(form) {"
                                        "  var list = [];"
                                        "  for (var i = 0; i < form.elements.length; ++i)"
                                        "    if (form.elements[i].tagName === 'INPUT') list.push(form.elements[i]);"
                                        "  return list;"
                                        "}"
                                        "function nameOf(input) { return String(input.name || input.id || ''); }");

} // namespace

TWebFormPage::TWebFormPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

QWebEnginePage* TWebFormPage::createWindow(WebWindowType)
{
    return nullptr;
}

bool TWebFormPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    // Navigations of embedded frames go ahead without a signal. Returning true afterwards means
    // the signal only informs: a receiver cannot veto the load through it.
    if (isMainFrame)
        emit NavigationRequested(url);
    return true;
}

QString WebFormReadScript()
{
    // A form without inputs is still pushed, so a position in the JSON equals the index in
    // document.forms that a fill uses. Elements other than INPUT take no index: INPUT, SELECT,
    // INPUT gives inputs 0 and 1.
    return QStringLiteral("(function () {") + kFormInputs +
           QStringLiteral("  var forms = [];"
                          "  for (var f = 0; f < document.forms.length; ++f) {"
                          "    var read = [];"
                          "    inputs(document.forms[f]).forEach(function (input) {"
                          "      read.push({type: String(input.type || ''), name: nameOf(input),"
                          "                 value: String(input.value || '')});"
                          "    });"
                          "    forms.push({inputs: read});"
                          "  }"
                          "  return JSON.stringify({title: String(document.title || ''), forms: forms});"
                          "})()");
}

QString WebFormFillScript(const std::vector<TWebFormFill>& fills)
{
    QJsonArray list;
    // The keys written here must stay the ones the script reads from each element of data.fills.
    for (const TWebFormFill& fill : fills)
        list.append(QJsonObject{{QStringLiteral("form"), fill.Form},
                                {QStringLiteral("input"), fill.Input},
                                {QStringLiteral("name"), fill.Name},
                                {QStringLiteral("value"), fill.Value.Text()}});
    // A fill whose form or input is gone, or whose input has another name by now, is passed over,
    // so the returned count can be lower than the number of fills. Setting value from script
    // raises no events, so input and change are dispatched by hand for listeners in the page.
    return WithData(QStringLiteral("function (data) {") + kFormInputs +
                        QStringLiteral("  var filled = 0;"
                                       "  data.fills.forEach(function (fill) {"
                                       "    var form = document.forms[fill.form];"
                                       "    var input = form ? inputs(form)[fill.input] : null;"
                                       "    if (!input || nameOf(input) !== fill.name) return;"
                                       "    input.value = fill.value;"
                                       "    input.dispatchEvent(new Event('input', {bubbles: true}));"
                                       "    input.dispatchEvent(new Event('change', {bubbles: true}));"
                                       "    ++filled;"
                                       "  });"
                                       "  return filled;"
                                       "}"),
                    QJsonObject{{QStringLiteral("fills"), list}});
}

QString WebFormDropScript(QPointF point, const QString& token)
{
    // The point is relative to the viewport, and only the topmost element there is looked at, so
    // an element lying over the input makes the answer false. The type changes before the value is
    // set because a number input turns text that is no number into an empty value.
    return WithData(QStringLiteral("function (data) {"
                                   "  var input = document.elementFromPoint(data.x, data.y);"
                                   "  if (!input || input.tagName !== 'INPUT') return false;"
                                   "  if (String(input.type).toLowerCase() === 'number') input.type = 'text';"
                                   "  input.value = data.token;"
                                   "  return true;"
                                   "}"),
                    QJsonObject{{QStringLiteral("x"), point.x()},
                                {QStringLiteral("y"), point.y()},
                                {QStringLiteral("token"), token}});
}

bool WebEngineUsable()
{
    // A path in the environment variable takes precedence over Qt's own directory for helper
    // programs. The file is only looked at, not started; a missing file counts as not executable.
    const QByteArray path = qgetenv("QTWEBENGINEPROCESS_PATH");
    const QString helper = !path.isEmpty() ? QString::fromLocal8Bit(path)
                                           : QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) +
                                                 QStringLiteral("/QtWebEngineProcess");
    return QFileInfo(helper).isExecutable();
}

} // namespace sv
