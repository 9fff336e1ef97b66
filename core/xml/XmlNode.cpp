#include "core/xml/XmlNode.h"

#include "core/common/Text.h"

#include <utility>

namespace sv {
namespace {

// Blanks a text only this node holds. A text shared with others (the model that was read from the
// tree took it) lives on in them: filling would only make a copy and blank that.
void BlankOwnText(QString& text)
{
    if (text.isDetached())
        text.fill(u' ');
}

} // namespace

TXmlAttribute::~TXmlAttribute()
{
    BlankOwnText(Value);
}

template <class T>
T* TXmlItems<T>::Find(QStringView name) const
{
    for (const auto& item : m_items)
        if (SameText(item->Name, name))
            return item.get();
    return nullptr;
}

template class TXmlItems<TXmlAttribute>;
template class TXmlItems<TXmlNode>;

TXmlAttribute* TXmlAttributeList::Add(QString name, QString value)
{
    return Append(std::make_unique<TXmlAttribute>(std::move(name), std::move(value)));
}

TXmlNode* TXmlNodeList::Add(QString name)
{
    return Append(std::make_unique<TXmlNode>(m_owner, std::move(name)));
}

void TXmlNodeList::SetItem(qsizetype index, const TXmlNode& node)
{
    (*this)[index]->Assign(node);
}

TXmlNode::TXmlNode(TXmlNode* parent, QString name) : Name(std::move(name)), FParent(parent) {}

TXmlNode::~TXmlNode()
{
    BlankOwnText(Value);
    // Children are taken apart one level at a time instead of by nested destructors.
    std::vector<std::unique_ptr<TXmlNode>> pending = std::move(FChildNodes.m_items);
    while (!pending.empty()) {
        std::unique_ptr<TXmlNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->FChildNodes.m_items)
            pending.push_back(std::move(child));
        node->FChildNodes.m_items.clear();
    }
}

TXmlNode* TXmlNode::AddChild(QString name)
{
    return FChildNodes.Add(std::move(name));
}

TXmlNode* TXmlNode::GetChildNode(QStringView name) const
{
    return FChildNodes.Find(name);
}

QString TXmlNode::GetChildValue(QStringView name) const
{
    const TXmlNode* child = GetChildNode(name);
    return child ? child->Value : QString();
}

QString TXmlNode::GetAttribute(QStringView name) const
{
    const TXmlAttribute* attribute = FAttributes.Find(name);
    return attribute ? attribute->Value : QString();
}

bool TXmlNode::HasAttribute(QStringView name) const
{
    return FAttributes.Find(name) != nullptr;
}

void TXmlNode::SetAttribute(const QString& name, const QString& value)
{
    TXmlAttribute* attribute = FAttributes.Find(name);
    if (!attribute)
        attribute = FAttributes.Add();
    attribute->Name = name;
    attribute->Value = value;
}

void TXmlNode::Assign(const TXmlNode& other)
{
    if (&other == this)
        return;
    // When one node lies inside the other, clearing this one would destroy or grow the source.
    auto isInside = [](const TXmlNode* node, const TXmlNode* ancestor) {
        for (const TXmlNode* up = node->FParent; up; up = up->FParent)
            if (up == ancestor)
                return true;
        return false;
    };
    if (isInside(this, &other) || isInside(&other, this)) {
        TXmlNode copy;
        copy.Assign(other);
        Assign(copy);
        return;
    }

    FChildNodes.Clear();
    std::vector<std::pair<const TXmlNode*, TXmlNode*>> pending{{&other, this}};
    while (!pending.empty()) {
        const auto [source, target] = pending.back();
        pending.pop_back();
        target->Name = source->Name;
        target->Value = source->Value;
        target->FAttributes.Clear();
        for (const auto& attribute : source->FAttributes)
            target->FAttributes.Add(attribute->Name, attribute->Value);
        for (const auto& child : source->FChildNodes)
            pending.emplace_back(child.get(), target->AddChild({}));
    }
}

} // namespace sv
