// The About form: product name and version, the broker's contact text with its links, the
// no-warranty notice and a table of the core and every loaded module (version, build, interface
// version). The product texts come from the core's contact block (3125), the table from the
// module information blocks (3075 for the count, 3003 for the blocks, the core's first).
//
// QML: "qrc:/FormAboutPlatform.qml", published as "formAboutPlatformModel", with the context
// properties "titleAdoutPlatform", "productNameInformation", "productVersionInformation",
// "productName", "productContactInformation", "noWarrantyInformation" and "listModelInformation".
#pragma once

#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"
#include "common_data/QmlControls/TextEdit/QmlTextEdit.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

namespace brisolt {
class AboutFormHost;
}

namespace Gui {

// One row of the module table.
class ItemModuleInformation : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString build READ build CONSTANT)
    Q_PROPERTY(QString coreVersion READ coreVersion CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
public:
    ItemModuleInformation(const QString& name, const QString& version, const QString& build,
                          const QString& coreVersion, const QString& description);

public slots:
    QString name() const { return m_name; }
    QString version() const { return m_version; }
    QString build() const { return m_build; }
    QString coreVersion() const { return m_coreVersion; }
    QString description() const { return m_description; }

private:
    QString m_name;
    QString m_version;
    QString m_build;
    QString m_coreVersion;
    QString m_description;
};

// The contact text of the form ("QmlAboutPlatform" in "FxComponent" 1.0): rich text whose links
// open through the desktop's handler (http, https and mailto only). Runs of blanks keep their
// width: every pair becomes two non-breaking spaces.
class QmlAboutPlatform : public Common::QmlTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool isMouseOverLink READ isMouseOverLink WRITE setIsMouseOverLink NOTIFY isMouseOverLinkChanged)
public:
    explicit QmlAboutPlatform(QQuickItem* parent = nullptr);

    // The text as the form hands it to the view.
    static QString KeepBlanks(const QString& text);
    static void RegisterQmlType();

public slots:
    void setText(const QString& text);
    void InfoLinkClicked(const QUrl& url);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class FormAboutPlatform : public BaseForm {
    Q_OBJECT
public:
    // The host is asked only while the form is built.
    explicit FormAboutPlatform(brisolt::AboutFormHost& host);
    ~FormAboutPlatform() override;

    static constexpr const char* SOURCE = "qrc:/FormAboutPlatform.qml";

    const QList<ItemModuleInformation*>& Modules() const { return m_modules; }

public slots:
    void CloseForm();

private:
    void FillProductInformation(brisolt::AboutFormHost& host);
    void FillListInformation(brisolt::AboutFormHost& host);

    QList<ItemModuleInformation*> m_modules;
};

} // namespace Gui
