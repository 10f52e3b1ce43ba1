/*
 * Checks that controls signal real changes and nothing else, that the shell exposes its six tabs
 * in a fixed order, and how feed markup becomes plain text. The text cases call shownText()
 * directly, then go through a Label to show that the stored text keeps its markup while the shown
 * text is derived from it.
 */
#include "controls/ShellControls.h"
#include "controls/Label.h"
#include "controls/SliderControl.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(Controls, SettersNotifyOnlyOnAChange)
{
    // Relies on a slider that starts visible: hide, hide and show then make 2 changes, and the
    // repeated value makes 1.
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
        // Needs Q_OBJECT in each tab class; without it the meta-object would report the name of
        // the base class.
        EXPECT_EQ(QString::fromLatin1(tabs[i]->metaObject()->className()), classes[i]);
        EXPECT_FALSE(tabs[i]->selected());
        EXPECT_FALSE(tabs[i]->myprompt().isEmpty());
        // The view reads the tabs by these names.
        const QByteArray name = QStringLiteral("but%1").arg(i + 1).toLatin1();
        // A name that is not a property yields an invalid QVariant, which casts to null and fails
        // the comparison.
        EXPECT_EQ(qvariant_cast<QObject*>(shell.property(name.constData())), tabs[i]);
    }
    EXPECT_FALSE(shell.playerview()->visible());
    EXPECT_TRUE(shell.splash()->visible());
}

} // namespace

namespace {

TEST(ShownText, FeedMarkupShowsAsCleanTextWithItsBreaks)
{
    // Two paragraphs are parted by one blank line, and longer runs of breaks shrink to that.
    // Entities are decoded once, so &amp;amp; gives &amp; and not a bare ampersand. Unknown
    // entities and numbers that are no valid character, such as 0, a surrogate or a value above
    // U+10FFFF, stay as written, as does a < followed by a space.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"<p>One</p><p>Two</p>", "One\n\nTwo"},
        {"a<br>b</br>c<br/>d<BR />e", "a\nb\nc\nd\ne"},
        {"Rain in <span class=\"place\">Leeds</span> today", "Rain in Leeds today"},
        {"Before<img src=\"http://x/y.png\">after", "Beforeafter"},
        {"<a href=\"file:///etc/passwd\">x</a>", "x"},
        {"Headlines &amp; more &quot;quoted&quot;&nbsp;now", "Headlines & more \"quoted\" now"},
        {"It&#39;s &#x2014; &mdash; &unknown; &amp;amp;", "It's \u2014 \u2014 &unknown; &amp;"},
        {"  spaced   out \n\n\n\n lines  ", "spaced out\n\nlines"},
        {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
        {"&#0; &#xD800; &#99999999;", "&#0; &#xD800; &#99999999;"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(shownText(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;

    Label label;
    QSignalSpy changed(&label, &Label::textChanged);
    label.setText(QStringLiteral("<p>Hi</p>"));
    EXPECT_EQ(label.property("shownText").toString(), QStringLiteral("Hi"));
    EXPECT_EQ(label.text(), QStringLiteral("<p>Hi</p>")) << "the value itself is unchanged";
    EXPECT_EQ(changed.count(), 1);
}

TEST(ShownText, AHugeTextShowsItsBeginningOnly)
{
    // 8,388,608 characters. The result is exactly kShownTextLength long with the ellipsis
    // included, so one character fewer of the text itself is kept.
    const QString huge(8 * 1024 * 1024, u'x');
    const QString shown = shownText(huge);
    EXPECT_EQ(shown.size(), kShownTextLength);
    EXPECT_TRUE(shown.endsWith(u'\u2026'));
}

} // namespace
