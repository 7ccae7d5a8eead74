// Every QML file of the shared controls, and the game server's message box that builds on them,
// loads with the context names its form publishes, and shows without a single warning.
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"
#include "common_data/fonts/FontModel.h"

#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

// Answers every call a form makes of its model object.
class FormModelStandIn : public QObject {
    Q_OBJECT
public slots:
    // Each slot is empty and only has to exist, so that a form calling its model's ContinueWork,
    // Close, Apply, CloseForm or OpenLink resolves the call instead of leaving a warning that the
    // loop below would count.
    void ContinueWork() { }
    void Close() { }
    void Apply() { }
    void CloseForm() { }
    void OpenLink(const QString&) { }
};

using QmlFiles = GuiTest::GuiFixture;

// Picks a file's extra context names by the end of its URL, with the key spellings each form reads
// taken as they stand. The three dialog forms get their texts plus the model object under their
// own key, and SelectLevelButton gets only a label text. Any other file gets an empty map and
// loads with just the three shared names.
QVariantMap ContextOf(const QString& url, QObject* model)
{
    // Wrapped once here so every branch that publishes the model hands over the same QVariant.
    const QVariant object = QVariant::fromValue(model);
    if (url.endsWith(QLatin1String("/BaseFormDialog.qml")))
        return {{QStringLiteral("titleForm"), QStringLiteral("Warning")},
                {QStringLiteral("question"), QStringLiteral("Close the positions?")},
                {QStringLiteral("textButtonAccept"), QStringLiteral("OK")},
                {QStringLiteral("textButtonReject"), QStringLiteral("Cancel")},
                {QStringLiteral("formDialogtModel"), object}};
    if (url.endsWith(QLatin1String("/QmlBaseFormDialog.qml")))
        return {{QStringLiteral("messageTitle"), QStringLiteral("Question")},
                {QStringLiteral("message"), QStringLiteral("Leave the terminal?")},
                {QStringLiteral("labelButtonAccept"), QStringLiteral("OK")},
                {QStringLiteral("labelButtonReject"), QStringLiteral("Cancel")},
                {QStringLiteral("formDialogModel"), object}};
    if (url.endsWith(QLatin1String("/StandartBaseMessageBox.qml")))
        return {{QStringLiteral("titleForm"), QStringLiteral("Error")},
                {QStringLiteral("messageBody"), QStringLiteral("Port 1059 is occupied.")},
                {QStringLiteral("buttonText"), QStringLiteral("Ok")},
                {QStringLiteral("isShowIconError"), true},
                {QStringLiteral("formMessageBoxModel"), object}};
    if (url.endsWith(QLatin1String("/SelectLevelButton.qml")))
        return {{QStringLiteral("currentLabelText"), QStringLiteral("3")}};
    return {};
}

TEST_F(QmlFiles, EveryFileLoadsAndShowsWithoutWarnings)
{
    // Every .qml under the :/FxCommon resource prefix, subfolders included. Prefixing "qrc" turns
    // ":/FxCommon/A.qml" into the URL "qrc:/FxCommon/A.qml".
    QStringList urls;
    QDirIterator it(QStringLiteral(":/FxCommon"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        urls << QStringLiteral("qrc") + it.next();
    // Sorted so files are tried in the same order on every run.
    urls.sort();
    // An empty or half-built resource then fails here rather than passing with few or no files
    // checked.
    ASSERT_GE(urls.size(), 60);
    // Added after the count because it sits at the resource root, outside :/FxCommon.
    urls << QStringLiteral("qrc:/StandartBaseMessageBox.qml");

    // One model serves every file; it outlives each view made in the loop.
    FormModelStandIn model;
    for (const QString& url : std::as_const(urls)) {
        SCOPED_TRACE(url.toStdString());
        // A fresh view per file keeps one file's context names and window from reaching the next.
        QQuickView view;
        QQmlContext* context = view.rootContext();
        context->setContextProperty(QStringLiteral("fontModel"), Model::GetFontModel(&GuiTest::Module()).get());
        context->setContextProperty(QStringLiteral("translate"), Model::GetTranslateModel(&GuiTest::Module()).get());
        // The cursor object is parented to the view and goes with it.
        context->setContextProperty(QStringLiteral("QmlCursor"), new QmlCursor(&view));
        const QVariantMap names = ContextOf(url, &model);
        // File-specific names are set after the three shared ones.
        for (auto name = names.begin(); name != names.end(); ++name)
            context->setContextProperty(name.key(), name.value());
        QQmlComponent component(view.engine(), QUrl(url));
        // Reports parse and import errors before any object is made.
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        QObject* object = component.create(context);
        ASSERT_TRUE(object) << component.errorString().toStdString();
        // A visual root is shown in the view; any other root has no owner and is deleted here.
        if (auto* item = qobject_cast<QQuickItem*>(object)) {
            view.setContent(QUrl(url), nullptr, item);
            // At least 50 by 50, so a root of 0 by 30 still gets a 50 by 50 window that can be
            // exposed.
            view.resize(qMax(50, int(item->width())), qMax(50, int(item->height())));
            view.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
            QCoreApplication::processEvents();
            // The view owns its root from here on.
        } else {
            delete object;
        }
        // Taken once per file, so each file starts from an empty list and its trace names the file
        // that warned.
        const QStringList warnings = GuiTest::TakeWarnings();
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace

#include "QmlFilesTest.moc"
