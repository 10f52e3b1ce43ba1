#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <utility>

class XmlTree;

// One element of a decoded XML document: its name, the character data directly
// inside it, its attributes and its child elements in document order.
// A node is a handle into the tree of its document, which every node of it
// shares: copying one is cheap, and a change made through one handle (the
// building calls) never shows through another.
// A default-constructed node is the null node: lookups of missing children
// return it, and everything read from it is empty, so a path such as
// root.child(u"channel").child(u"title").text() never needs a check per step.
class XmlNode
{
public:
    XmlNode() = default;
    explicit XmlNode(QString name);

    [[nodiscard]] bool isNull() const { return !m_tree; }
    [[nodiscard]] const QString& name() const;
    [[nodiscard]] QString text() const;
    // The same characters without a copy; valid while a node of this document
    // lives and nothing is built into it.
    [[nodiscard]] QStringView textView() const;

    // The first child element with this (case-sensitive) name, or the null node.
    [[nodiscard]] XmlNode child(QStringView name) const;
    // Every child element with this name, in document order; one element is a list of one.
    [[nodiscard]] QList<XmlNode> children(QStringView name) const;
    [[nodiscard]] QList<XmlNode> children() const;

    // The value of an attribute, or an empty string when it is absent.
    [[nodiscard]] QString attribute(QStringView name) const;
    [[nodiscard]] bool hasAttribute(QStringView name) const;
    [[nodiscard]] QList<std::pair<QString, QString>> attributes() const;

    // Whether both handles name the same element of the same document.
    [[nodiscard]] bool sameElement(const XmlNode& other) const
    {
        return m_tree == other.m_tree && m_index == other.m_index;
    }

    // Building (tests). Ignored on the null node, which stays empty.
    void appendText(QStringView text);
    void addAttribute(const QString& name, const QString& value);
    void appendChild(const XmlNode& child);

private:
    friend class XmlTree;
    XmlNode(std::shared_ptr<XmlTree> tree, int index);
    // A tree of this node's own before it is changed, when another handle shares it.
    void detach();

    std::shared_ptr<XmlTree> m_tree;
    int m_index = 0;
};
