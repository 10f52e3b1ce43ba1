/*
 * Builds the tree by appending to flat arrays that refer to each other by index. An element's text
 * and its attributes must each form one unbroken run, so a run that is no longer last is copied to
 * the end before it grows. The old copy stays behind unused, which costs memory but leaves other
 * elements' offsets valid.
 */
#include "platform/XmlTree.h"

int XmlTree::intern(QStringView name)
{
    if (const auto found = m_nameIds.constFind(name); found != m_nameIds.cend())
        return found.value();
    const int id = int(m_names.size());
    // The key must view the stored string, since the caller's characters may not outlive the call.
    m_nameIds.insert(QStringView(m_names.emplace_back(name.toString())), id);
    return id;
}

int XmlTree::addElement(int name, int parent)
{
    const int index = int(m_elements.size());
    Element& added = m_elements.emplace_back();
    added.name = name;
    added.firstAttribute = int(m_attributes.size());
    if (parent >= 0) {
        // Taken after emplace_back, which may move the array and would leave an earlier reference
        // dangling.
        Element& up = m_elements[std::size_t(parent)];
        if (up.lastChild < 0)
            up.firstChild = index;
        else
            m_elements[std::size_t(up.lastChild)].nextSibling = index;
        up.lastChild = index;
    }
    return index;
}

qsizetype XmlTree::moveToEnd(qsizetype begin, qsizetype size)
{
    if (size == 0 || begin + size == m_characters.size())
        return size == 0 ? m_characters.size() : begin;
    const qsizetype end = m_characters.size();
    // toString() copies the run out before the buffer it lies in grows. With 10 characters held, a
    // run at 0 of size 3 is repeated at 10, and 10 is returned.
    m_characters.append(QStringView(m_characters).sliced(begin, size).toString());
    return end;
}

void XmlTree::appendText(int index, QStringView text)
{
    if (text.isEmpty())
        return;
    Element& element = m_elements[std::size_t(index)];
    element.textBegin = moveToEnd(element.textBegin, element.textSize);
    m_characters.append(text);
    element.textSize += text.size();
}

void XmlTree::addAttribute(int index, QStringView name, QStringView value)
{
    Element& element = m_elements[std::size_t(index)];
    // With five attributes stored and this element's two at 0 and 1, they are copied to 5 and 6
    // and the new one lands at 7.
    if (element.firstAttribute + element.attributeCount != int(m_attributes.size())) {
        const int moved = int(m_attributes.size());
        for (int i = 0; i < element.attributeCount; ++i)
            m_attributes.push_back(m_attributes[std::size_t(element.firstAttribute + i)]);
        element.firstAttribute = moved;
    }
    const qsizetype begin = m_characters.size();
    m_characters.append(value);
    m_attributes.push_back({intern(name), begin, value.size()});
    ++element.attributeCount;
}

int XmlTree::copyElement(const XmlTree& from, int index, int parent)
{
    // This reference is held while elements are added, so `from` must be a different tree.
    const Element& source = from.element(index);
    const int copy = addElement(intern(from.name(source.name)), parent);
    appendText(copy, from.characters(source.textBegin, source.textSize));
    for (int i = 0; i < source.attributeCount; ++i) {
        const Attribute& attribute = from.attribute(source.firstAttribute + i);
        addAttribute(copy, from.name(attribute.name), from.characters(attribute.valueBegin, attribute.valueSize));
    }
    for (int child = source.firstChild; child >= 0; child = from.element(child).nextSibling)
        copyElement(from, child, copy);
    return copy;
}

void XmlTree::reserve(qsizetype elements, qsizetype characters)
{
    m_elements.reserve(std::size_t(elements));
    m_characters.reserve(characters);
}
