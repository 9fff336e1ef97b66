#pragma once

#include <QByteArray>
#include <QString>

namespace sv {

class TInfo2Items;

// Which lines an entry gets: the print-layout options of the same names.
struct TTextExportLines
{
    bool Description = true;
    bool Importance = true;
    bool Password = true;
    bool CreationDate = true;
    bool ExpiryDate = true;
    bool UserName = true;
    bool URL = true;
    bool Comment = true;
    bool Category = true;
};

// The wizard's own texts and what the listing's head shows.
struct TTextExportHead
{
    QString Title;
    QString DatabaseName;
    QString DatabaseDescription;
    QString DatabaseNameLabel = QStringLiteral("Database name");
    QString DatabaseDescriptionLabel = QStringLiteral("Database description");
    QString DescriptionLabel = QStringLiteral("Description");
    QString PasswordLabel = QStringLiteral("Password");
    QString ModifiedLabel = QStringLiteral("Modified");
    QString NoneText = QStringLiteral("None");
};

// The readable listing: the head, then for each exported entry its lines and one empty line. UTF-8 with a
// byte-order mark, so that no character of a password is lost; every line ends with CR LF.
QByteArray ExportToText(const TInfo2Items& collection, bool descend, const TTextExportHead& head,
                        const TTextExportLines& lines);

} // namespace sv
