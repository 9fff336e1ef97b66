#pragma once

#include "entries/core/WebFormRules.h"

#include <QPointF>
#include <QString>
#include <QWebEnginePage>

#include <vector>

namespace sv {

// The editor's page: it refuses new windows and reports each navigation before it starts.
class TWebFormPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit TWebFormPage(QWebEngineProfile* profile, QObject* parent = nullptr);

signals:
    void NavigationRequested(const QUrl& address);

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

// The fixed scripts that read and fill the page. Values are only ever the JSON data of a script, so no
// value can run as script. They run in the application's own script world, out of the page's reach.
// The page's forms, inputs and title as the JSON that ReadWebPage reads.
QString WebFormReadScript();
// Puts each value into its input, when the input there still has the name it had when read.
QString WebFormFillScript(const std::vector<TWebFormFill>& fills);
// Puts the token into the input at the point (in CSS pixels), a number input made a text input first.
QString WebFormDropScript(QPointF point, const QString& token);

// Whether the embedded browser's helper program is installed, without which it cannot start.
bool WebEngineUsable();

} // namespace sv
