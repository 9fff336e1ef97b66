#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace sv {

class TInfo2Item;
class TWipingString;

// The password generator dialog. The entry passed (or none) is the one whose password is generated:
// the generator reads its settings from it and stores them back on OK.
class IPasswordGenerator
{
public:
    virtual ~IPasswordGenerator() = default;
    // Starts with the current password; true with the generated one after the user confirmed it.
    virtual bool Execute(QWidget* owner, TWipingString& password, TInfo2Item* entry) = 0;
};

// The primary-password generator of the password tools, which live above the services. The tools
// register the real one; tests register fakes.
class IPrimaryPasswordGenerator
{
public:
    virtual ~IPrimaryPasswordGenerator() = default;
    // True with the generated password after the user confirmed it.
    virtual bool Execute(QWidget* owner, TWipingString& password) = 0;
};

// The key-file generator of the password tools.
class IKeyFileGenerator
{
public:
    virtual ~IKeyFileGenerator() = default;
    // Starts with the proposed file name; true with the name of the key file it wrote.
    virtual bool Execute(QWidget* owner, QString& fileName) = 0;
};

// Until the tools register theirs, each tells the user that the feature is not available yet and
// return false.
bool ExecutePasswordGenerator(QWidget* owner, TWipingString& password, TInfo2Item* entry = nullptr);
bool ExecutePrimaryPasswordGenerator(QWidget* owner, TWipingString& password);
bool ExecuteKeyFileGenerator(QWidget* owner, QString& fileName);

// Install a replacement (nullptr: the stand-in) and return the one it replaces.
std::unique_ptr<IPasswordGenerator> SetPasswordGenerator(std::unique_ptr<IPasswordGenerator> generator);
std::unique_ptr<IPrimaryPasswordGenerator>
SetPrimaryPasswordGenerator(std::unique_ptr<IPrimaryPasswordGenerator> generator);
std::unique_ptr<IKeyFileGenerator> SetKeyFileGenerator(std::unique_ptr<IKeyFileGenerator> generator);

} // namespace sv
