#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

// One element of a decoded XML document: its name, the character data directly
// inside it, its attributes and its child elements in document order.
// A default-constructed node is the null node: lookups of missing children
// return it, and everything read from it is empty, so a path such as
// root.child(u"channel").child(u"title").text() never needs a check per step.
class XmlNode
{
public:
    XmlNode() = default;
    explicit XmlNode(QString name);

    [[nodiscard]] bool isNull() const { return m_null; }
    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] const QString& text() const { return m_text; }

    // The first child element with this (case-sensitive) name, or the null node.
    [[nodiscard]] XmlNode child(QStringView name) const;
    // Every child element with this name, in document order; one element is a list of one.
    [[nodiscard]] QList<XmlNode> children(QStringView name) const;
    [[nodiscard]] const QList<XmlNode>& children() const { return m_children; }

    // The value of an attribute, or an empty string when it is absent.
    [[nodiscard]] QString attribute(QStringView name) const;
    [[nodiscard]] bool hasAttribute(QStringView name) const;
    [[nodiscard]] const QList<std::pair<QString, QString>>& attributes() const { return m_attributes; }

    // Building (decoders, tests). Ignored on the null node, which stays empty.
    void appendText(QStringView text);
    void addAttribute(QString name, QString value);
    void appendChild(XmlNode child);

private:
    bool m_null = true;
    QString m_name;
    QString m_text;
    QList<std::pair<QString, QString>> m_attributes;
    QList<XmlNode> m_children;
};
