#pragma once

// A notifying property of a control: getter, setter that signals only on a
// change, and the NOTIFY signal. The member may be given a default after the
// macro: CORVANE_PROPERTY(bool, visible, setVisible) = true;
#define CORVANE_PROPERTY(Type, name, setter)                                 \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)        \
public:                                                                      \
    [[nodiscard]] Type name() const { return m_##name; }                     \
    void setter(const Type& value)                                           \
    {                                                                        \
        if (m_##name == value)                                               \
            return;                                                          \
        m_##name = value;                                                    \
        Q_EMIT name##Changed();                                              \
    }                                                                        \
    Q_SIGNAL void name##Changed();                                           \
                                                                             \
private:                                                                     \
    Type m_##name

// A control owned by a group and handed to QML as a constant pointer.
#define CORVANE_CONTROL(Type, name)                                          \
    Q_PROPERTY(Type* name READ name CONSTANT)                                \
public:                                                                      \
    [[nodiscard]] Type* name() const { return m_##name; }                    \
                                                                             \
private:                                                                     \
    Type* m_##name = new Type(this)
