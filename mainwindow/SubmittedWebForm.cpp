#include "mainwindow/SubmittedWebForm.h"

#include "mainwindow/DatabaseView.h"

#include "core/common/DateTimes.h"
#include "core/common/Exceptions.h"
#include "core/common/Fingerprint.h"
#include "core/common/JsonStrings.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "services/browsers/Browsers.h"
#include "services/datamodule/DmStorage.h"
#include "services/entries/ItemAuthor.h"
#include "services/globals/ModalState.h"
#include "services/globals/WindowMessages.h"
#include "services/notify/Toast.h"
#include "services/options/ProgramOptions.h"
#include "services/urls/WebAddress.h"
#include "ui/base/TickCount.h"

#include <array>

namespace sv {
namespace {

// The same page sends its form again at once when it submits twice.
constexpr std::uint32_t kRepeatedSubmitInterval = 2000;
constexpr qsizetype kWindowTitleLength = 255;

// The members of the form's request that make the entry, each in storage of its own that is wiped.
struct TWebFormRequest
{
    TWipingString Url;
    TWipingString Title;
    TWipingString Form;
    bool HasForm = false;
};

TWebFormRequest ReadRequest(const TWipingString& json)
{
    TWebFormRequest request;
    std::array<TJsonStringMember, 3> members{
        {{u"url", &request.Url}, {u"title", &request.Title}, {u"xml", &request.Form}}};
    ReadJsonStringMembers(json, members);
    request.HasForm = members[2].Found;
    return request;
}

} // namespace

TSubmittedWebForm::TSubmittedWebForm(TWebFormWindow window) : m_window(std::move(window)) {}

void TSubmittedWebForm::DoPostWebForm(const QString& requestJson)
{
    const IDatabaseView* view = m_window.CurrentView();
    if (!view || !view->HasWorkingFile() || !ProgramOptions.AddonSuggest)
        return;
    if (IsInModalState()) {
        ShowToastNotification(QStringLiteral("Please close all modal dialog boxes to create a new password entry."));
        return;
    }
    // A newer form replaces one not handled yet: only the last counts.
    FAddonJSON.Assign(requestJson);
    m_window.PostAddWebForm();
}

void TSubmittedWebForm::AddSubmittedWebForm()
{
    TModalStateGuard modal;
    IDatabaseView* view = m_window.CurrentView();
    TPassFile* database = view ? view->WorkingFile() : nullptr;
    try {
        if (database == nullptr || view->IsLocked())
            throw EAbort();
        dmStorage().CheckPolicy(database, rights::AddonOffer, true);
        if ((database->InfoClasses & 1u) == 0)
            throw EAbort();
    } catch (const EAbort&) {
        FAddonJSON.Wipe();
        return;
    }
    QString url;
    // The form is used once, whatever happens to it.
    const auto done = [&] {
        FLastSubmitTick = TickCount();
        FLastSubmitURL = url;
        FAddonJSON.Wipe();
    };
    try {
        const TWebFormRequest request = ReadRequest(FAddonJSON);
        url = request.Url.Text();
        if (url.trimmed().isEmpty() || IsSiteIgnored(url, database) ||
            (url == FLastSubmitURL && TickCount() - FLastSubmitTick < kRepeatedSubmitInterval)) {
            done();
            return;
        }

        auto entry = std::make_unique<TInfo2Item>();
        entry->FingerPrint = NewFingerprint();
        entry->Created = Now();
        entry->ID = ExtractSiteHost(url);
        entry->SetURL(StripURLQuery(url));
        entry->URLs.Add(URLToSiteMask(url));
        entry->WndTitle = request.Title.Text().left(kWindowTitleLength);
        SetItemAuthor(database->ServerUser, *entry);
        if (request.HasForm)
            entry->LoadFromWebForm(request.Form.Text());
        // True: the view stored it as a new entry and owns it; otherwise it goes with the pointer.
        view->AddNewBrowserPassword(url, entry);
        done();
    } catch (const EAbort&) {
        done();
    } catch (const std::exception& error) {
        done();
        m_window.AppException(error);
    }
}

} // namespace sv
