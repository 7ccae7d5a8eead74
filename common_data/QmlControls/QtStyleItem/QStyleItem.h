// A QML item that paints one control element with the application's widget style, so that QML
// forms look like native widgets. QML: import QStyleItem 1.0; QStyleItem { elementType: "button" }.
// Widgets never show: a hidden widget only serves the style as its context argument.
// The state flag "focus" is the item's own focus property (final in Qt Quick), so QML writes
// focus: ... as for any item and the style draws the focused state from it.
#pragma once

#include <QQuickPaintedItem>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

#include <memory>

// Forward declarations are enough here because the item holds the style option and the widget only
// through pointers.
class QStyleOption;
class QWidget;

// Each property that names a NOTIFY signal re-runs QML bindings on it when that signal fires.
// fontFamily, fontPointSize and fontPixelSize name none, so a binding that reads them is evaluated
// once. style and fontHeight have no WRITE and can only be read from QML.
class QStyleItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(bool sunken READ sunken WRITE setSunken NOTIFY sunkenChanged)
    Q_PROPERTY(bool raised READ raised WRITE setRaised NOTIFY raisedChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(bool on READ on WRITE setOn NOTIFY onChanged)
    Q_PROPERTY(bool hover READ hover WRITE setHover NOTIFY hoverChanged)
    Q_PROPERTY(bool horizontal READ horizontal WRITE setHorizontal NOTIFY horizontalChanged)
    Q_PROPERTY(QString elementType READ elementType WRITE setElementType NOTIFY elementTypeChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString activeControl READ activeControl WRITE setActiveControl NOTIFY activeControlChanged)
    Q_PROPERTY(QString info READ info WRITE setInfo NOTIFY infoChanged)
    Q_PROPERTY(QString style READ style NOTIFY styleChanged)
    Q_PROPERTY(QString hint READ hint WRITE setHint NOTIFY hintChanged)
    Q_PROPERTY(QString cursor READ cursorName WRITE setCursorName NOTIFY cursorChanged)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum NOTIFY minimumChanged)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum NOTIFY maximumChanged)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int step READ step WRITE setStep NOTIFY stepChanged)
    Q_PROPERTY(int paintMargins READ paintMargins WRITE setPaintMargins NOTIFY paintMarginsChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily)
    Q_PROPERTY(double fontPointSize READ fontPointSize)
    Q_PROPERTY(int fontPixelSize READ fontPixelSize WRITE setFontPixelSize)
    Q_PROPERTY(int fontHeight READ fontHeight NOTIFY fontHeightChanged)

public:
    // Values follow from Undefined = 0 by position (Button is 1, NoBorderFrame is 26).
    // elementCode() hands them out as a plain int, so inserting a name in the middle renumbers
    // every later one.
    enum ElementCode {
        Undefined = 0, Button, RadioButton, CheckBox, ComboBox, ComboBoxItem, Dial, ToolBar, ToolButton,
        Tab, TabFrame, Frame, FocusFrame, SpinBox, Slider, ScrollBar, ProgressBar, Edit, GroupBox,
        Header, Item, ItemRow, Splitter, Menu, MenuItem, Widget, NoBorderFrame
    };

    // The default null parent lets the QML engine create the item and give it a parent afterwards.
    explicit QStyleItem(QQuickItem* parent = nullptr);
    ~QStyleItem() override;

    // Registers "QStyleItem" in the QML module "QStyleItem" 1.0 once per process.
    static void RegisterQmlType();

    void paint(QPainter* painter) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Fills the style option from the properties; creates it on first use.
    virtual void initStyleOption();

    bool sunken() const { return m_sunken; }
    bool raised() const { return m_raised; }
    bool active() const { return m_active; }
    bool selected() const { return m_selected; }
    bool on() const { return m_on; }
    bool hover() const { return m_hover; }
    bool horizontal() const { return m_horizontal; }
    QString elementType() const { return m_type; }
    QString text() const { return m_text; }
    QString activeControl() const { return m_activeControl; }
    QString info() const { return m_info; }
    QString hint() const { return m_hint; }
    // Backs the QML property named cursor, not cursorName.
    QString cursorName() const { return m_cursor; }
    QString style() const;
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int value() const { return m_value; }
    int step() const { return m_step; }
    int paintMargins() const { return m_paintMargins; }
    QString fontFamily() const;
    double fontPointSize() const;
    int fontPixelSize() const;
    int fontHeight() const;

    void setSunken(bool value);
    void setRaised(bool value);
    void setActive(bool value);
    void setSelected(bool value);
    void setOn(bool value);
    void setHover(bool value);
    void setHorizontal(bool value);
    void setElementType(const QString& type);
    void setText(const QString& value);
    void setActiveControl(const QString& value);
    void setInfo(const QString& value);
    void setHint(const QString& value);
    void setCursorName(const QString& value);
    void setMinimum(int value);
    void setMaximum(int value);
    void setValue(int value);
    void setStep(int value);
    // Inline and only stores the value: no paintMarginsChanged is emitted and no repaint is
    // requested here.
    void setPaintMargins(int value) { m_paintMargins = value; }
    void setFontFamily(const QString& family);
    void setFontPixelSize(int size);

    // For tests and callers that lay out around the item.
    int elementCode() const { return m_code; }
    // Null until a widget has been set; the pointer is returned as it is held.
    QWidget* hiddenWidget() const { return m_widget; }
    bool usesSharedWidget() const { return m_sharedWidget; }
    // Null until initStyleOption() first builds the option; the pointer stays owned by the item.
    const QStyleOption* styleOption() const { return m_option.get(); }

signals:
    // Each signal is the NOTIFY of the property with the matching name; cursorChanged serves the
    // QML property cursor, and styleChanged and fontHeightChanged serve read-only properties.
    void elementTypeChanged();
    void textChanged();
    void sunkenChanged();
    void raisedChanged();
    void activeChanged();
    void selectedChanged();
    void onChanged();
    void hoverChanged();
    void horizontalChanged();
    void minimumChanged();
    void maximumChanged();
    void stepChanged();
    void valueChanged();
    void activeControlChanged();
    void infoChanged();
    void styleChanged();
    void paintMarginsChanged();
    void hintChanged();
    void cursorChanged();
    void fontHeightChanged();

public slots:
    // Public slots, so QML can call them as methods of the item; their string arguments name a
    // metric, hint or subcontrol.
    int pixelMetric(const QString& metric);
    QVariant styleHint(const QString& metric);
    QSize sizeFromContents(int width, int height);
    void updateItem();
    QString hitTest(int x, int y);
    QRect subControlRect(const QString& subcontrolString);
    void showToolTip(const QString& str);
    int textWidth(const QString& text);

private:
    void ReleaseWidget();
    int TickInterval() const;

    QWidget* m_widget = nullptr;
    // QStyleOption has no virtual destructor: the deleter remembers the class created.
    using OptionPtr = std::unique_ptr<QStyleOption, void (*)(QStyleOption*)>;
    // Starts with both pointer and deleter null. std::unique_ptr calls its deleter only for a
    // non-null pointer, so the empty state is sound. A new option must come in as a whole
    // OptionPtr carrying its deleter, because reset() with a bare pointer would keep the null
    // deleter.
    OptionPtr m_option {nullptr, nullptr};
    // Holds an ElementCode value as an int, starting as Undefined.
    int m_code = Undefined;
    QString m_type;
    QString m_cursor;
    QString m_text;
    QString m_activeControl;
    QString m_info;
    QString m_hint;
    bool m_sunken = false;
    bool m_raised = false;
    // A fresh item reads as active, unlike the other state flags, which start false.
    bool m_active = true;
    bool m_selected = false;
    bool m_hover = false;
    bool m_on = false;
    // Orientation defaults to horizontal.
    bool m_horizontal = true;
    bool m_sharedWidget = false;
    int m_minimum = 0;
    // A fresh item's range is 0..100 with value 0 and step 0.
    int m_maximum = 100;
    int m_value = 0;
    int m_step = 0;
    int m_paintMargins = 0;
};
