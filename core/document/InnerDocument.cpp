#include "document/InnerDocument.h"

#include "model/PassFile.h"
#include "xml/XmlNode.h"

namespace sv {

// The smallest inner document: the top-level entries element alone.
void WriteInnerDocument(const TPassFile&, TUtf8Builder& out)
{
    out << "<passwords></passwords>";
}

void ReadInnerDocument(TPassFile& database, const TXmlNode&)
{
    database.Passwords().Clear();
}

} // namespace sv
