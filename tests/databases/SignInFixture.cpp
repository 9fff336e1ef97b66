/*
 * Builds and drives the surroundings in which the local sign-in frame is tested. The constructor
 * installs a fixed account identity, the data module and the recording main window before it
 * creates the frame, and the destructor takes them away in the reverse order. Tests put a file
 * record and a password into the frame through SignIn and read the outcome from the fake owner,
 * the recorded messages and the settings file.
 */
#include "tests/databases/SignInFixture.h"

#include "core/files/PassFileIO.h"
#include "databases/ReadOnlyFile.h"
#include "services/account/Account.h"
#include "services/globals/MainWindowRef.h"
#include "services/globals/WindowMessages.h"
#include "tests/support/TestApplication.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>

namespace sv::test {

bool FakeOwner::TakeOverDatabase(std::unique_ptr<TPassFile> database, const TCurFile& file)
{
    // Counted before the refusal, so a refused take-over raises the count too, while File and
    // Database keep their former values.
    ++TakeOvers;
    if (Refuse)
        return false;
    File = file;
    ApplyReadOnlyFile(File, *database);
    Database = std::move(database);
    return true;
}

bool MessageRecorder::event(QEvent* event)
{
    if (const int message = MessageOf(event)) {
        Messages.push_back(message);
        return true;
    }
    return QObject::event(event);
}

void SignInTest::SetUpTestSuite()
{
    // Qt reads the platform name when the application object is created, so the variable has to be
    // set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    EnsureWidgetsApplication();
}

SignInTest::SignInTest()
{
    SetAccountIdentityReader([] {
        return std::optional(TAccountIdentity{1000, QStringLiteral("alice"), QStringLiteral("pc1")});
    });
    m_module.emplace(m_sandbox);
    SetMainWindow(&m_mainWindow);
    m_frame = std::make_unique<TLoginLocalFrame>(&m_owner, nullptr);
}

SignInTest::~SignInTest()
{
    m_frame.reset();
    SetMainWindow(nullptr);
    m_module.reset();
    SetAccountIdentityReader({});
}

QString SignInTest::CopyFixture(const QString& name) const
{
    QFile source(QStringLiteral(SV_TEST_DATA_DIR "/databases/") + name);
    EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << name.toStdString();
    return m_sandbox.Write(name, source.readAll());
}

TCurFile SignInTest::Record(const QString& fileName) const
{
    TCurFile file;
    file.DisplayFileName = fileName;
    file.LocalFileName = fileName;
    return file;
}

SignInTest::TLoadedFixture SignInTest::LoadFixture() const
{
    const QString source = CopyFixture(QStringLiteral("gcm-pbkdf2.vltd"));
    TLoadedFixture fixture{Record(source), nullptr};
    fixture.File.FileType = ftVLTD;
    fixture.File.GetInfoFromFile(source);
    // The key is derived through the record, so the record is filled from the file before this
    // call.
    fixture.Database = LoadPassFileFromFile(source, fixture.File.KeyFromPassword(kFixturePassword, std::nullopt));
    return fixture;
}

void SignInTest::SignIn(const QString& fileName, const QString& password)
{
    m_frame->LoadFileObject(Record(fileName));
    m_frame->PasswordEdit()->setText(password);
    m_frame->btnOKClick();
}

int SignInTest::FailedLogins(const QString& displayName) const
{
    return m_module->Module().SettingsFile().ReadInteger(QStringLiteral("FailedLogins"), displayName, 0);
}

void SignInTest::RunOutBlock()
{
    // Calls the timer handler directly, so no real time has to pass. Does nothing when the counter
    // is already zero.
    while (m_frame->TimeCounter() > 0)
        m_frame->tmrBlockTimer();
}

} // namespace sv::test
