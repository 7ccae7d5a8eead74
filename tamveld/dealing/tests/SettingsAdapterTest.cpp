// The settings-document adapter writes the same documents as the QDom one: the leverage table and
// the instrument list the login answers carry (kinds 24 and 41), compared in the settings
// document's own text form.
#include "tamveld/dealing/DomSettingsElement.h"
#include "tamveld/dealing/GameServerLeverage.h"
#include "tamveld/dealing/ServersInstrument.h"
#include "tamveld/dealing/SettingsAdapter.h"

#include "common_data/settings/Settings.h"
#include "common_data/settings/XercesInit.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Constructed before any test runs and kept until all of them have returned.
Common::XercesInit xerces;

using Fill = std::function<void(Tamveld::ISettingsElement&)>;

// Writes through SettingsAdapter into a settings document whose root P is created, then returns
// the document's own text. EXPECT is used rather than ASSERT because fatal assertions need a void
// function; a failed save leaves the text empty.
QString viaAdapter(const Fill& fill)
{
    Common::CSettingsIO document(Common::CSettings::CreateMissing, QStringLiteral("P"));
    Tamveld::SettingsAdapter root {Common::CSettings(document)};
    fill(root);
    QString text;
    EXPECT_TRUE(document.SaveToString(text));
    return text;
}

// The QDom writer's document, read and written again by the settings document.
QString viaDom(const Fill& fill)
{
    QDomDocument dom;
    dom.appendChild(dom.createElement(QStringLiteral("P")));
    Tamveld::DomSettingsElement root(dom.documentElement());
    fill(root);
    // The root already exists in the parsed text, so nothing needs creating.
    Common::CSettingsIO document(Common::CSettings::DoNotCreate, QStringLiteral("P"));
    // toString(-1) emits no indentation or line breaks, so the comparison sees only what the
    // settings document writes back.
    EXPECT_TRUE(document.ParseString(dom.toString(-1)));
    QString text;
    EXPECT_TRUE(document.SaveToString(text));
    return text;
}

TEST(SettingsAdapter, LeverageAndInstrumentDocumentsMatchTheDomWriters)
{
    const auto catalogue = Tamveld::createBuiltInInstrumentList();
    // Each filler runs once per path, on a fresh document each time.
    const std::pair<const char*, Fill> documents[] = {
        {"leverage table",
         [&](Tamveld::ISettingsElement& root) { Leverage::GMXmlLeverageInitInterface(catalogue).WriteTo(root); }},
        {"instrument list",
         [&](Tamveld::ISettingsElement& root) {
             root.SetValue(QStringLiteral("AssetsDataId"), 1);
             Tamveld::writeInstrumentList(catalogue, root);
         }},
    };
    for (const auto& [name, fill] : documents) {
        const QString adapter = viaAdapter(fill);
        EXPECT_EQ(adapter, viaDom(fill)) << name;
        // Guards against both paths producing the same empty or near-empty text.
        EXPECT_GT(adapter.size(), 1000) << name;
    }
    // Doubles in plain decimal notation, as the terminal reads them.
    const QString leverage = viaAdapter(documents[0].second);
    EXPECT_TRUE(leverage.contains(QStringLiteral("RangeTo=\"5000000\""))) << leverage.left(300).toStdString();
    EXPECT_TRUE(leverage.contains(QStringLiteral("RangeTo=\"2147483647\"")));
    // One InstrItem per built-in instrument.
    EXPECT_EQ(viaAdapter(documents[1].second).count(QStringLiteral("<InstrItem")), 13);
}

TEST(SettingsAdapter, ValuesReadBackAsTheyWereWritten)
{
    Common::CSettingsIO document(Common::CSettings::CreateMissing, QStringLiteral("P"));
    Tamveld::SettingsAdapter root {Common::CSettings(document)};
    // Covers a 64-bit value beyond the int range, a small fraction and text with quotes and angle
    // brackets that XML must escape.
    const std::pair<const char*, QVariant> values[] = {
        {"Int", 42}, {"Long", qlonglong(-9000000000LL)}, {"Double", 0.0004}, {"Bool", true},
        {"Text", QStringLiteral("a \"b\" <c>")},
    };
    for (const auto& [name, value] : values)
        root.SetValue(QString::fromLatin1(name), value);
    for (const auto& [name, value] : values) {
        // The fallback is an empty value of the written type, so a match needs both the type and
        // the content back.
        QVariant fallback(value.metaType());
        EXPECT_EQ(root.GetValue(QString::fromLatin1(name), fallback), value) << name;
    }
    EXPECT_EQ(root.GetValue(QStringLiteral("Missing"), 7).toInt(), 7);
    EXPECT_EQ(root.GetValue(QStringLiteral("Text"), 7).toInt(), 7); // not a number: the default
    auto child = root.AddChild(QStringLiteral("Child"));
    child->SetValue(QStringLiteral("X"), 1);
    EXPECT_EQ(root.FirstChild(QStringLiteral("Child"))->GetValue(QStringLiteral("X"), 0).toInt(), 1);
    // A missing child comes back as a null handle rather than a null pointer, so calls on it stay
    // valid.
    EXPECT_TRUE(root.FirstChild(QStringLiteral("None"))->IsNull());
    EXPECT_TRUE(child->NextSibling()->IsNull());
    // A null handle takes nothing and hands out null children.
    Tamveld::SettingsAdapter null {Common::CSettings()};
    null.SetValue(QStringLiteral("X"), 1);
    // HasAttribute being false confirms that SetValue on the null handle stored nothing.
    EXPECT_FALSE(null.HasAttribute(QStringLiteral("X")));
    EXPECT_TRUE(null.AddChild(QStringLiteral("Y"))->IsNull());
}

} // namespace
