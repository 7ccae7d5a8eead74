// The forms of a trader-level change: the refusals of the check poll (Gui::FormLevelErrorDialog)
// and of the delay poll (Gui::FormLevelLazyErrorDialog), both over "FormLevelErrorDialog.qml";
// the question before a step down that deletes the chart formations (Gui::FormConfirmToLevelDown)
// and before level 5, which is in alpha testing (Gui::FormConfirmLevel5Alpha). Confirmation forms
// end with 1 only through ContinueSwitch(); error forms always end with 0.
#pragma once

#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"

#include <QStringList>

#include <memory>

namespace brisolt {
class FormTexts;
}
namespace Levels {
class Checker;
class ProcessChecker;
}

namespace Gui {

class BaseLevelErrorForm : public BaseForm {
    Q_OBJECT
public:
    static constexpr const char* SOURCE = "qrc:/FormLevelErrorDialog.qml";
    // The messages as the form shows them: "<br><br>" between two, nothing after the last.
    static QString JoinMessages(const QStringList& messages);

public slots:
    void CloseForm();

protected:
    void Load(const QStringList& messages);
};

class FormLevelErrorDialog : public BaseLevelErrorForm {
    Q_OBJECT
public:
    explicit FormLevelErrorDialog(std::shared_ptr<Levels::Checker> checker);

private:
    std::shared_ptr<Levels::Checker> m_checker;
};

class FormLevelLazyErrorDialog : public BaseLevelErrorForm {
    Q_OBJECT
public:
    explicit FormLevelLazyErrorDialog(std::shared_ptr<Levels::ProcessChecker> checker);

private:
    std::shared_ptr<Levels::ProcessChecker> m_checker;
};

class FormConfirmToLevelDown : public BaseForm {
    Q_OBJECT
public:
    FormConfirmToLevelDown(const brisolt::FormTexts& texts, int level);
    static constexpr const char* SOURCE = "qrc:/FormConfirmToLevelDown.qml";

public slots:
    void ContinueSwitch();
    void Close();
};

// Asks before level 5 (FormConfirmLevel5Alpha) over the parent: true when the user agreed.
bool askLevelFive(const brisolt::FormTexts& texts, QWidget* parent);

class FormConfirmLevel5Alpha : public BaseForm {
    Q_OBJECT
public:
    explicit FormConfirmLevel5Alpha(const brisolt::FormTexts& texts);
    static constexpr const char* SOURCE = "qrc:/FormConfirmLevel5Alpha.qml";

public slots:
    void ContinueSwitch();
    void Close();
};

} // namespace Gui
