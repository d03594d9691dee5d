#pragma once

// A process-wide hook (a setter and a getter of one pointer) installed for as long as this lives.
// At the end it is taken out only when it still points here, so that a later owner's hook stays.
template <typename T>
class CZScopedHook
{
public:
    using Setter = void (*)(T*);
    using Getter = T* (*)();

    CZScopedHook(Setter set, Getter get, T* value) : m_set(set), m_get(get), m_value(value) { m_set(m_value); }
    ~CZScopedHook()
    {
        if (m_get() == m_value)
            m_set(nullptr);
    }
    CZScopedHook(const CZScopedHook&) = delete;
    CZScopedHook& operator=(const CZScopedHook&) = delete;

private:
    Setter m_set;
    Getter m_get;
    T* m_value;
};
