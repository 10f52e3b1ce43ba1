#include "ui/support/MainWindowTest.h"

#include <QMutex>
#include <QQuickItem>
#include <QTest>

#include <algorithm>

namespace {

// Every warning the window's QML gives while it lives, from loading to closing.
class QmlWarnings
{
public:
    QmlWarnings()
    {
        s_self = this;
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (type != QtDebugMsg && type != QtInfoMsg)
                s_self->add(context, message);
        });
    }
    ~QmlWarnings()
    {
        qInstallMessageHandler(m_previous);
        s_self = nullptr;
    }
    QmlWarnings(const QmlWarnings&) = delete;
    QmlWarnings& operator=(const QmlWarnings&) = delete;

    [[nodiscard]] QStringList list() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_list;
    }

private:
    void add(const QMessageLogContext& context, const QString& message)
    {
        const QString file = QString::fromUtf8(context.file ? context.file : "");
        const QString category = QString::fromUtf8(context.category ? context.category : "");
        if (!file.endsWith(QStringLiteral(".qml")) && !message.contains(QStringLiteral(".qml:")) && category != QStringLiteral("qml")
            && category != QStringLiteral("js"))
            return;
        const QMutexLocker lock(&m_mutex);
        m_list.append(message);
    }
    inline static QmlWarnings* s_self = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_list;
};

// Installed before the fixture loads the window.
class QmlWarningsTest : public MainWindowTest
{
protected:
    QmlWarnings warnings;
};

QPoint middleOf(QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// A tooltip's popup item lies in the window's overlay while it is shown.
bool toolTipShown(QQuickItem* item)
{
    if (!item->isVisible())
        return false;
    if (item->parent() && QString::fromLatin1(item->parent()->metaObject()->className()).contains(QStringLiteral("ToolTip")))
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), toolTipShown);
}

// The pointer rests on the button until its tooltip shows.
[[nodiscard]] bool hoverUntilToolTip(QQuickWindow* window, QQuickItem* button)
{
    return QTest::qWaitFor([&] {
        QTest::mouseMove(window, middleOf(button));
        return button->property("hovered").toBool() && toolTipShown(window->contentItem());
    });
}

// A button's tooltip follows the pointer into panels and dialogs, stays with a
// button that goes away (a dialog's, a panel's as it closes) and is up when the
// window closes.
TEST_F(QmlWarningsTest, TheWindowGivesNoneFromLoadingThroughTooltipsToClosing)
{
    playToday();
    ASSERT_FALSE(toolTipShown(window->contentItem())) << "no tooltip before the pointer comes";
    for (const QString& name : {QStringLiteral("PAUSE"), QStringLiteral("Close player")}) {
        QQuickItem* button = accessibleItem(name, QAccessible::Button);
        ASSERT_NE(button, nullptr) << qPrintable(name);
        ASSERT_TRUE(hoverUntilToolTip(window, button)) << qPrintable(name);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, middleOf(button));
    }
    dialogs.showYesNo(QStringLiteral("Delete This Podcast?"), QStringLiteral("\"Talk\""), QStringLiteral("DELETE"), QStringLiteral("CANCEL"),
                      [](const QString&) {});
    QQuickItem* cancel = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (cancel = accessibleItem(QStringLiteral("CANCEL"), QAccessible::Button)) != nullptr; }));
    ASSERT_TRUE(hoverUntilToolTip(window, cancel));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, middleOf(cancel));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !accessibleItem(QStringLiteral("CANCEL"), QAccessible::Button); }));
    QQuickItem* play = nullptr; // today's, under the closed player
    ASSERT_TRUE(QTest::qWaitFor([&] { return (play = accessibleItem(QStringLiteral("Play today's episode"), QAccessible::Button)) != nullptr; }));
    ASSERT_TRUE(hoverUntilToolTip(window, play));
    delete window;
    window = nullptr;
    EXPECT_TRUE(warnings.list().isEmpty()) << qPrintable(warnings.list().join(u'\n'));
}

} // namespace
