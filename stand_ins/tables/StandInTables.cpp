// Stand-in of the table window components ("Windowcomponent", "QUILLMAR", "QuoteModernTable" and
// "TradeTable"), for running the program and its tests without the real tables module. It answers
// the frame protocol (stand_ins/frames): a frame of the main window shows a label with the
// component's name, and the messages are logged to QUILL_STANDIN_FRAMES_LOG. The quote table also
// takes 3599 (the main window names the quote window it made) and logs it as
// "QuoteModernTable 3599 <first parameter>".
#include "common_data/ModuleExports.h"
#include "common_data/WrapperMessages.h"
#include "stand_ins/frames/FrameResponder.h"

#include <QFile>

namespace {

class StandInTablesModule : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral("StandInTables"));
        SetInfo("Stand-in.Tables", "Stand-in of the quote and trade table components (tests and trial runs)", 2, 5, 5, 1);
    }

    void CreateServices(bool) override {}

    int ProcessMessage(intptr_t handle, int id, FX_WPARAM first, FX_LPARAM second) override
    {
        int answer = 0;
        if (m_frames.Handle(handle, id, first, second, answer))
            return answer;
        if (id == bus::MSG_ATTACH_TABLE) {
            LogLine(QStringLiteral("QuoteModernTable %1 %2").arg(id).arg(first));
            return 0;
        }
        if (id == MSG_REGISTER_COMPONENTS) {
            RegisterComponent("Windowcomponent", "QUILLMAR", "QuoteModernTable");
            m_frames.Add(QStringLiteral("QuoteModernTable"), reinterpret_cast<intptr_t>(this));
            m_frames.Register("TradeTable");
        }
        return 0;
    }

private:
    static void LogLine(const QString& line)
    {
        const QString path = qEnvironmentVariable("QUILL_STANDIN_FRAMES_LOG");
        if (path.isEmpty())
            return;
        QFile file(path);
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write(line.toUtf8() + '\n');
    }

    standin::FrameResponder m_frames {*this};
};

} // namespace

QUILL_DECLARE_MODULE(StandInTablesModule)
