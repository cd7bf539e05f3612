#pragma once

#include "quicktestsetup.h"

#include <memory>

// The setup of a test whose whole state is one fixture: made once the settings are private, handed to
// QML through its expose(QQmlEngine*), dropped while the application still runs.
template <typename Fixture>
class FixtureSetup : public QuickTestSetup
{
protected:
    void prepare() override { m_fixture = std::make_unique<Fixture>(); }
    void expose(QQmlEngine* engine) override { m_fixture->expose(engine); }
    void finish() override { m_fixture.reset(); }

private:
    std::unique_ptr<Fixture> m_fixture;
};
