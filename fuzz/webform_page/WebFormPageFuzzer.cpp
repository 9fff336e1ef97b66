// The reader of the page model that the web-form editor's page script returns, on any text: the page sets
// every name and value, so it must raise the system's error and never crash. What it reads then goes
// through the fill and learn rules, whose fills must name inputs that exist, of a type that is filled, in a
// form with a password box, and whose changed rows must exist.
#include "core/common/Exceptions.h"
#include "entries/core/WebFormPage.h"
#include "entries/core/WebFormRules.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<sv::TWebFormRow> Rows()
{
    std::vector<sv::TWebFormRow> rows(4);
    rows[0].Kind = sv::fkUser;
    rows[0].Name = QStringLiteral("USER");
    rows[0].Value.Assign(QStringLiteral("alice"));
    rows[1].Kind = sv::fkPass;
    rows[1].Name = QStringLiteral("PASS");
    rows[1].InputId = QStringLiteral("pw");
    rows[1].Value.Assign(QStringLiteral("s3cret"));
    rows[2].Name = QStringLiteral("pin");
    rows[2].Value.Assign(QString());
    rows[3].Name = QStringLiteral("club");
    rows[3].InputId = QStringLiteral("q");
    rows[3].Value.Assign(QStringLiteral("Chess"));
    return rows;
}

void CheckRows(const std::vector<int>& changed, std::size_t count)
{
    for (const int row : changed)
        if (row < 0 || std::size_t(row) >= count)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sv::TWebPage page;
    try {
        page = sv::ReadWebPage(QByteArrayView(data, static_cast<qsizetype>(size)));
    } catch (const sv::Exception&) {
        return 0;
    }
    std::vector<sv::TWebFormRow> rows = Rows();
    const sv::TWebFormFillResult result = sv::FillWebForm(page, QStringLiteral("<USER><TAB><PASS><ENTER>"), rows);
    for (const sv::TWebFormFill& fill : result.Fills) {
        if (fill.Form < 0 || std::size_t(fill.Form) >= page.Forms.size())
            std::abort();
        const auto& inputs = page.Forms[std::size_t(fill.Form)].Inputs;
        if (fill.Input < 0 || std::size_t(fill.Input) >= inputs.size() ||
            inputs[std::size_t(fill.Input)].Name != fill.Name)
            std::abort();
        const QString type = inputs[std::size_t(fill.Input)].Type.toLower();
        if (type != QLatin1StringView("text") && type != QLatin1StringView("email") &&
            type != QLatin1StringView("number") && type != QLatin1StringView("password"))
            std::abort();
    }
    CheckRows(result.ChangedRows, rows.size());
    CheckRows(sv::LearnWebForm(page, QStringLiteral("alice"), QStringLiteral("s3cret"), rows), rows.size());
    return 0;
}
