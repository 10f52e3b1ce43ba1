#include "platform/XmlNode.h"

#include <algorithm>

XmlNode::XmlNode(QString name)
    : m_null(false)
    , m_name(std::move(name))
{
}

XmlNode XmlNode::child(QStringView name) const
{
    const auto found = std::find_if(m_children.cbegin(), m_children.cend(),
                                    [name](const XmlNode& node) { return node.m_name == name; });
    return found == m_children.cend() ? XmlNode() : *found;
}

QList<XmlNode> XmlNode::children(QStringView name) const
{
    QList<XmlNode> matching;
    for (const XmlNode& node : m_children) {
        if (node.m_name == name)
            matching.append(node);
    }
    return matching;
}

QString XmlNode::attribute(QStringView name) const
{
    for (const auto& [key, value] : m_attributes) {
        if (key == name)
            return value;
    }
    return {};
}

bool XmlNode::hasAttribute(QStringView name) const
{
    return std::any_of(m_attributes.cbegin(), m_attributes.cend(),
                       [name](const auto& attribute) { return attribute.first == name; });
}

void XmlNode::appendText(QStringView text)
{
    if (!m_null)
        m_text.append(text);
}

void XmlNode::addAttribute(QString name, QString value)
{
    if (!m_null)
        m_attributes.append({std::move(name), std::move(value)});
}

void XmlNode::appendChild(XmlNode child)
{
    if (!m_null && !child.m_null)
        m_children.append(std::move(child));
}
