#pragma once
// A component's run-time state, which a copy of the component does not carry: the copy starts
// from the defaults T declares. With the run-time state in one of these and the designer values
// as plain fields, a component's copy stays `= default`, so a designer value added later is
// copied without anyone listing it.

namespace host {

template <class T> class Fresh {
public:
    Fresh() = default;
    Fresh(const Fresh&) {}
    Fresh& operator=(const Fresh&) { return *this; }

    T* operator->() { return &_value; }
    const T* operator->() const { return &_value; }
    T& operator*() { return _value; }
    const T& operator*() const { return _value; }

private:
    T _value{};
};

} // namespace host
