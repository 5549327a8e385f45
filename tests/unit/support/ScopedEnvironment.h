#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <optional>

namespace fakes {

// Sets or clears environment variables for the life of the object, and puts
// back what was there before.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->second) {
                qputenv(it->first.constData(), *it->second);
            } else {
                qunsetenv(it->first.constData());
            }
        }
    }

    // An empty `value` clears the variable.
    void set(const QByteArray& name, const QByteArray& value) {
        m_saved.append({name, qEnvironmentVariableIsSet(name.constData())
                                  ? std::optional<QByteArray>(qgetenv(name.constData()))
                                  : std::nullopt});
        if (value.isEmpty()) {
            qunsetenv(name.constData());
        } else {
            qputenv(name.constData(), value);
        }
    }

private:
    QList<QPair<QByteArray, std::optional<QByteArray>>> m_saved;
};

} // namespace fakes
