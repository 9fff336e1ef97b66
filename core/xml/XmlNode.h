#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace sv {

class TXmlNode;

class TXmlAttribute
{
public:
    TXmlAttribute() = default;
    TXmlAttribute(QString name, QString value) : Name(std::move(name)), Value(std::move(value)) {}
    TXmlAttribute(const TXmlAttribute&) = default;
    TXmlAttribute& operator=(const TXmlAttribute&) = default;
    ~TXmlAttribute();

    QString Name;
    QString Value; // unescaped
};

// The owned items of one element, in document order; lookups by name ignore ASCII case.
template <class T>
class TXmlItems
{
public:
    TXmlItems() = default;
    TXmlItems(const TXmlItems&) = delete;
    TXmlItems& operator=(const TXmlItems&) = delete;

    qsizetype Count() const noexcept { return static_cast<qsizetype>(m_items.size()); }
    T* operator[](qsizetype index) const { return m_items.at(static_cast<std::size_t>(index)).get(); }
    T* Find(QStringView name) const;
    void Delete(qsizetype index) { m_items.erase(m_items.begin() + index); }
    void Clear() noexcept { m_items.clear(); }

    auto begin() const noexcept { return m_items.begin(); }
    auto end() const noexcept { return m_items.end(); }

protected:
    T* Append(std::unique_ptr<T> item)
    {
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }

    std::vector<std::unique_ptr<T>> m_items;

    friend class TXmlNode;
};

class TXmlAttributeList : public TXmlItems<TXmlAttribute>
{
public:
    TXmlAttribute* Add(QString name = {}, QString value = {});
    void SetItem(qsizetype index, const TXmlAttribute& attribute) { *(*this)[index] = attribute; }
};

class TXmlNodeList : public TXmlItems<TXmlNode>
{
public:
    explicit TXmlNodeList(TXmlNode* owner) : m_owner(owner) {}

    TXmlNode* Add(QString name = {});
    // Replaces the item's name, value, attributes and children by copies of node's.
    void SetItem(qsizetype index, const TXmlNode& node);

private:
    TXmlNode* m_owner;
};

// An element with its attributes and one text value. Trees of any depth are built, copied and
// destroyed without recursion, so hostile nesting cannot exhaust the stack.
class TXmlNode
{
public:
    explicit TXmlNode(TXmlNode* parent = nullptr, QString name = {});
    TXmlNode(const TXmlNode&) = delete;
    TXmlNode& operator=(const TXmlNode&) = delete;
    // Blanks out the value before the memory goes.
    ~TXmlNode();

    QString Name;
    QString Value; // unescaped: the text that follows the element's start tag

    TXmlNode* Parent() const noexcept { return FParent; }
    TXmlNodeList& ChildNodes() noexcept { return FChildNodes; }
    const TXmlNodeList& ChildNodes() const noexcept { return FChildNodes; }
    TXmlAttributeList& Attributes() noexcept { return FAttributes; }
    const TXmlAttributeList& Attributes() const noexcept { return FAttributes; }

    TXmlNode* AddChild(QString name);
    TXmlNode* GetChildNode(QStringView name) const;
    QString GetChildValue(QStringView name) const;
    QString GetAttribute(QStringView name) const;
    bool HasAttribute(QStringView name) const;
    bool HasChildNodes() const noexcept { return FChildNodes.Count() > 0; }
    // The first attribute of that name (ASCII case ignored) takes the name as passed and the value;
    // without one, a new attribute is appended.
    void SetAttribute(const QString& name, const QString& value);

    // Name, value, attributes and the whole subtree become copies of other's.
    void Assign(const TXmlNode& other);

private:
    TXmlNodeList FChildNodes{this};
    TXmlAttributeList FAttributes;
    TXmlNode* FParent;
};

} // namespace sv
