#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace sv {

// A boundary no file content is likely to hold.
QByteArray FreshBoundary();

// The form field that goes before the file part; an empty name leaves it out.
struct TMultipartField
{
    QByteArray Name;
    QByteArray ContentType; // empty: no Content-Type line
    QByteArray Value;
};

// A form of the field and the file part "file" with the content of contentFile, written to into so that
// the content is never held in memory.
void WriteMultipartBody(QFile& into, const QByteArray& boundary, const TMultipartField& field, const QString& name,
                        const QString& contentFile);

} // namespace sv
