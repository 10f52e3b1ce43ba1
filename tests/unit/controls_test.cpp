#include "controls/ShellControls.h"
#include "controls/Label.h"
#include "controls/SliderControl.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(Controls, SettersNotifyOnlyOnAChange)
{
    SliderControl slide;
    QSignalSpy value(&slide, &SliderControl::valueChanged);
    QSignalSpy visible(&slide, &Control::visibleChanged);
    slide.setValue(12);
    slide.setValue(12);
    slide.hide();
    slide.hide();
    slide.show();
    EXPECT_EQ(value.count(), 1);
    EXPECT_EQ(visible.count(), 2);
    EXPECT_EQ(slide.property("value").toDouble(), 12);
}

TEST(Controls, TabsAreOfTheirOwnClassesAndStartUnselected)
{
    ShellControls shell;
    const QStringList classes{QStringLiteral("DownloadedButton"), QStringLiteral("SettingsButton"), QStringLiteral("TodayButton"),
                              QStringLiteral("DailyButton"), QStringLiteral("FiresideButton"), QStringLiteral("ArchiveButton")};
    const auto tabs = shell.tabs();
    ASSERT_EQ(tabs.size(), classes.size());
    for (int i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(QString::fromLatin1(tabs[i]->metaObject()->className()), classes[i]);
        EXPECT_EQ(tabs[i]->mode(), QStringLiteral("unselected"));
        EXPECT_FALSE(tabs[i]->myprompt().isEmpty());
        // The view reads the tabs by these names.
        const QByteArray name = QStringLiteral("but%1").arg(i + 1).toLatin1();
        EXPECT_EQ(qvariant_cast<QObject*>(shell.property(name.constData())), tabs[i]);
    }
    EXPECT_FALSE(shell.playerview()->visible());
    EXPECT_TRUE(shell.splash()->visible());
}

} // namespace

namespace {

TEST(Paragraphs, OnlyParagraphAndLineBreakTagsTakeEffect)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"<p>One</p><p>Two</p>", "<p>One</p><p>Two</p>"},
        {"a<br>b</br>c", "a<br>b<br>c"},
        {"<img src=\"http://x/y.png\">", "&lt;img src=&quot;http://x/y.png&quot;&gt;"},
        {"<a href=\"file:///etc/passwd\">x</a>", "&lt;a href=&quot;file:///etc/passwd&quot;&gt;x&lt;/a&gt;"},
        {"<P>upper</P> &amp; more", "&lt;P&gt;upper&lt;/P&gt; &amp;amp; more"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(paragraphs(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;

    Label label;
    QSignalSpy changed(&label, &Label::textChanged);
    label.setText(QStringLiteral("<p>Hi</p>"));
    EXPECT_EQ(label.property("paragraphs").toString(), QStringLiteral("<p>Hi</p>"));
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
