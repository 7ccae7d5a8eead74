// Bases of the QML forms of every module: a QQuickWidget that loads one QML file and publishes
// itself to it (Gui::BaseQmlForm; on the process's one QML engine, in a context of its own), the same with the standard context objects (Gui::BaseForm),
// modal dialogs around a form (Gui::BaseQmlFormDialog, Gui::ResizableQmlFormDialog) and the
// ready-made two-button question form (Gui::QmlBaseFormDialog).
#pragma once

#include <QDialog>
#include <QQuickWidget>
#include <QSize>
#include <QString>

class QQmlContext;
class QHBoxLayout;

namespace Gui {

// The view takes the keyboard for its scene's controls, so a screen reader meets it: unless its
// maker names it (setAccessibleName), it reads the root object's "formTitle" as its name, and
// follows it. A form without a title is named by its maker.
class BaseQmlForm : public QQuickWidget {
    Q_OBJECT
public:
    explicit BaseQmlForm(QWidget* parent = nullptr);
    ~BaseQmlForm() override = default;

    // Publishes the form under contextName (unless it is a null string), then loads the file.
    // url is a URL ("qrc:/Form.qml", "file:///...") or a local path.
    void SetSource(const QString& url, const QString& contextName);
    // The root object's "width" and "height" where valid, else the widget's own.
    QSize GetFormSize() const;
    // The root object's "formTitle" when it has one, else the main window's title.
    QString GetFormTitle() const;
    // What a screen reader reads as the form's description: the root object's
    // "accessibleDescription" (a text or a list of texts; rich text made plain, empty parts left
    // out, one part a line); empty when the root has none. A message form names its message
    // there, so that its text is read with its title.
    QString GetAccessibleDescription() const;
    // May a hosting dialog close now.
    virtual bool CanClose();

    // The form's own context: publish to the form's QML here, not in rootContext() (the engine's
    // root context, which every view of the process shares).
    QQmlContext* RootContext() const { return m_rootContext; }

signals:
    void Reject();
    void Accept();
    void FormWidthChanged();
    void FormHeightChanged();
    void activeWindowChanged(bool stateWindow);
    // The root object's "accessibleDescription" changed, or a new root object was loaded.
    void accessibleDescriptionChanged();
    // The root object changed its size (the view follows its root object).
    void sceneResized(QSize sceneSize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // While the window is being shown (not yet on screen) its layouts pass the view through
    // several sizes: with the software scene graph, a view not yet painted keeps its root item's
    // size but draws its scene only once, at the size it is first painted at.
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    // The form's title as the view's name, unless the view carries a name of its maker's.
    void NameAfterTitle();

private:
    void WatchRootSize();
    // Puts the scene window (what input and accessibility map through) at the form's place on
    // screen.
    void PlaceSceneWindow();

    QQmlContext* m_rootContext = nullptr;
    // The name the view took from the form's title (its maker's name is any other).
    QString m_titleName;
    bool m_sceneSizePending = false;
    bool m_painted = false;
};

// A form with the context properties "QmlCursor", "translate" and "fontModel", and the QML
// types of the GUI library registered.
class BaseForm : public BaseQmlForm {
public:
    explicit BaseForm(QWidget* parent = nullptr);
};

class BaseQmlFormDialog : public QDialog {
    Q_OBJECT
public:
    BaseQmlFormDialog(QWidget* parent, BaseQmlForm* form);
    ~BaseQmlFormDialog() override;

    // The dialog owns the form from here on.
    void SetForm(BaseQmlForm* form);
    // Fixes the dialog's size to the form's and takes a non-empty form title.
    void FitToForm();
    // Hands the form back (no parent); null when there is none.
    BaseQmlForm* TakeForm();
    BaseQmlForm* Form() const { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The dialog's accessible description follows the form's.
    void UpdateAccessibleDescription();

    BaseQmlForm* m_form = nullptr;
    QHBoxLayout* m_layout = nullptr;
};

class ResizableQmlFormDialog : public BaseQmlFormDialog {
    Q_OBJECT
public:
    ResizableQmlFormDialog(QWidget* parent, BaseQmlForm* form);

public slots:
    void OnFormWidthChanged();
    void OnFormHeightChanged();
    void OnFormSceneResized(QSize sceneSize);
    void OnMoveFormDialog(int diffX, int diffY);
};

// The two-button question over the shared "QmlBaseFormDialog.qml", published as "formDialogModel".
class QmlBaseFormDialog : public BaseForm {
    Q_OBJECT
public:
    QmlBaseFormDialog(const QString& title, const QString& message, const QString& acceptLabel,
                      const QString& rejectLabel);

    static constexpr const char* SOURCE = "qrc:/FxCommon/QmlBaseFormDialog.qml";

public slots:
    void CloseForm();
    void Apply();
};

} // namespace Gui
