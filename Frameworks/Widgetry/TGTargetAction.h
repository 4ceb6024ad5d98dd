#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <type_traits>
#include <utility>

// What a control or a menu item sends when it is used: an action called on a target with the
// sender as its one argument. The target is not owned. An action without a target does nothing;
// a QObject target that has been destroyed counts as none, so a stale pair never calls into a
// dead object.
class TGTargetAction
{
public:
    using Action = std::function<void(QObject *sender)>;

    TGTargetAction() = default;

    // A member function of the target, the usual form: TGTargetAction(this, &Class::action).
    template <class Target>
    TGTargetAction(Target *target, void (Target::*action)(QObject *sender))
        : m_target(target)
    {
        if (target && action)
            m_action = [target, action](QObject *sender) { (target->*action)(sender); };
        if constexpr (std::is_base_of_v<QObject, Target>) {
            m_guard = target;
            m_guarded = true;
        }
    }

    // Any callable, for a target that names itself by address only.
    TGTargetAction(const void *target, Action action)
        : m_target(target)
        , m_action(std::move(action))
    {
    }

    // The target's address (compared, never dereferenced); nullptr for none.
    const void *target() const { return isTargetAlive() ? m_target : nullptr; }
    bool isValid() const { return target() && m_action; }
    // Calls the action with the sender when there is a live target and an action.
    void perform(QObject *sender) const
    {
        if (isValid())
            m_action(sender);
    }

private:
    bool isTargetAlive() const { return m_target && (!m_guarded || !m_guard.isNull()); }

    const void *m_target = nullptr;
    Action m_action;
    QPointer<QObject> m_guard;
    bool m_guarded = false;
};
