#pragma once
// Scripted user-interface services for one test. Every interaction that does not match the
// next queued answer fails the test where it happens, with the transcript so far; answers
// still queued when the test ends fail it too.
//
//   zeltest::ScriptedUi ui;
//   ui->AnswerMessage(IDYES, "没有边界，是否自动创建一个缺省边界？");
//   ui->AnswerDialog(6511).Set(6623, "2.5").Press(IDOK);
//   ... run the code ...
//   EXPECT_EQ(ui->TranscriptOf("message"), (std::vector<std::string>{...}));
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/ScriptedServices.h"

namespace zeltest {

class ScriptedUi {
public:
    ScriptedUi() : m_services(std::make_shared<ui::ScriptedServices>()), m_scope(m_services) {
        std::weak_ptr<ui::ScriptedServices> weak = m_services;
        m_services->SetFailureHandler([weak](const std::string& failure) {
            auto services = weak.lock();
            ADD_FAILURE() << failure << "\ntranscript:\n" << (services ? services->TranscriptText() : std::string());
        });
    }
    ~ScriptedUi() {
        for (const std::string& pending : m_services->PendingAnswers())
            ADD_FAILURE() << "scripted UI: answer never used: " << pending << "\ntranscript:\n"
                          << m_services->TranscriptText();
        m_services->SetFailureHandler({});
    }
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    ui::ScriptedServices* operator->() const { return m_services.get(); }
    ui::ScriptedServices& operator*() const { return *m_services; }
    std::shared_ptr<ui::ScriptedServices> Services() const { return m_services; }

private:
    std::shared_ptr<ui::ScriptedServices> m_services;
    ui::ScopedServices m_scope;
};

}  // namespace zeltest
