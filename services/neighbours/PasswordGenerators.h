#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace sv {

class TWipingString;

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

// Until the tools register theirs, both tell the user that the feature is not available yet and
// return false.
bool ExecutePrimaryPasswordGenerator(QWidget* owner, TWipingString& password);
bool ExecuteKeyFileGenerator(QWidget* owner, QString& fileName);

// Install a replacement (nullptr: the stand-in) and return the one it replaces.
std::unique_ptr<IPrimaryPasswordGenerator>
SetPrimaryPasswordGenerator(std::unique_ptr<IPrimaryPasswordGenerator> generator);
std::unique_ptr<IKeyFileGenerator> SetKeyFileGenerator(std::unique_ptr<IKeyFileGenerator> generator);

} // namespace sv
