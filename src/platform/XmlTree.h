#pragma once

#include "platform/XmlNode.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <deque>
#include <memory>
#include <vector>

// The storage behind XmlNode: every element of one document in one array,
// linked to its first child and next sibling, with every text and attribute
// value in one character buffer and every name once. A feed of ten thousand
// items is then a few large blocks instead of a few hundred thousand small
// ones. Elements are only ever added, so an index stays valid.
class XmlTree
{
public:
    struct Element
    {
        int name = 0;
        int firstChild = -1;
        int lastChild = -1;
        int nextSibling = -1;
        int firstAttribute = 0;
        int attributeCount = 0;
        qsizetype textBegin = 0;
        qsizetype textSize = 0;
    };
    struct Attribute
    {
        int name = 0;
        qsizetype valueBegin = 0;
        qsizetype valueSize = 0;
    };

    XmlTree() = default;
    XmlTree(const XmlTree&) = delete;
    XmlTree& operator=(const XmlTree&) = delete;

    // The id of a name, the same for every element and attribute spelt alike.
    [[nodiscard]] int intern(QStringView name);
    // A new element named by an id from intern(), as the last child of `parent` (-1: no parent).
    int addElement(int name, int parent);
    // Adds to an element's text; an element's text is kept in one piece.
    void appendText(int element, QStringView text);
    // Whether text added to this element now would join its text without moving it.
    [[nodiscard]] bool endsWithTextOf(int index) const
    {
        const Element& at = element(index);
        return at.textSize == 0 || at.textBegin + at.textSize == m_characters.size();
    }
    // Adds an attribute; an element's attributes are kept side by side.
    void addAttribute(int element, QStringView name, QStringView value);
    // Copies the element `index` of `from` with everything inside it under `parent` (-1: no parent).
    int copyElement(const XmlTree& from, int index, int parent);
    void reserve(qsizetype elements, qsizetype characters);

    [[nodiscard]] const Element& element(int index) const { return m_elements[std::size_t(index)]; }
    [[nodiscard]] const Attribute& attribute(int index) const { return m_attributes[std::size_t(index)]; }
    [[nodiscard]] const QString& name(int id) const { return m_names[std::size_t(id)]; }
    [[nodiscard]] QStringView characters(qsizetype begin, qsizetype size) const
    {
        return QStringView(m_characters).sliced(begin, size);
    }

    // A handle to one element of a tree.
    [[nodiscard]] static XmlNode node(std::shared_ptr<XmlTree> tree, int index)
    {
        return XmlNode(std::move(tree), index);
    }

private:
    // Where a run of characters now stands at the end of the buffer.
    qsizetype moveToEnd(qsizetype begin, qsizetype size);

    std::vector<Element> m_elements;
    std::vector<Attribute> m_attributes;
    std::deque<QString> m_names; // never moved: names are handed out by reference
    QHash<QStringView, int> m_nameIds; // views of m_names
    QString m_characters;
};
