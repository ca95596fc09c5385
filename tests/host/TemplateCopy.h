#pragma once
// Copies of components made from an inactive template, as the game copies its runner, bots and
// leaderboard rows: each designer value must survive, and each reference into the template's tree
// must name the copy's object. One row a kind of component; the host's and the game's tables use
// the same rows.

#include "host/core/Scene.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace template_copy {

using namespace host;

// The template: an inactive root with one child; and an object outside it.
struct Tree {
    GameObject& root;
    GameObject& inner;
    GameObject& outside;
};

// The designer values of one component as texts, in a fixed order. References are told by where
// their target sits: in the tree being described (by path), or elsewhere (by name and address).
class Values {
public:
    explicit Values(const GameObject& root) : _root(root) {}
    template <class V> void operator()(const char* name, const V& v) { _items.emplace_back(name, Say(v)); }
    const std::vector<std::pair<std::string, std::string>>& Items() const { return _items; }

private:
    std::string Where(const Object* o) const {
        if (!o) return "null";
        const GameObject* go = dynamic_cast<const GameObject*>(o);
        std::string what = "object";
        if (const auto* c = dynamic_cast<const Component*>(o)) {
            go = &c->GetGameObject();
            what = typeid(*c).name();
        }
        std::string path;
        for (const GameObject* g = go; g; g = g->ParentObject()) {
            if (g == &_root) return "tree:" + path + "/" + what;
            path = "/" + g->Name() + path;
        }
        std::ostringstream s;
        s << "elsewhere:" << go->Name() << "@" << static_cast<const void*>(o) << "/" << what;
        return s.str();
    }
    std::string Say(bool v) const { return v ? "true" : "false"; }
    std::string Say(const std::string& v) const { return "'" + v + "'"; }
    std::string Say(const char* v) const { return Say(std::string(v)); }
    std::string Say(Vector2 v) const { return Join({v.x, v.y}); }
    std::string Say(Vector3 v) const { return Join({v.x, v.y, v.z}); }
    std::string Say(Quaternion q) const { return Join({q.x, q.y, q.z, q.w}); }
    std::string Say(Color c) const { return Join({c.r, c.g, c.b, c.a}); }
    std::string Say(Rect r) const { return Join({r.x, r.y, r.width, r.height}); }
    template <class V> std::string Say(const V& v) const {
        if constexpr (std::is_enum_v<V>) {
            return std::to_string(static_cast<long long>(v));
        } else if constexpr (std::is_arithmetic_v<V>) {
            std::ostringstream s;
            s << v;
            return s.str();
        } else if constexpr (std::is_pointer_v<V> &&
                             std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<V>>>) {
            return Where(v);
        } else if constexpr (requires { v.Get(); }) { // a Ref
            return Where(v.Get());
        } else if constexpr (requires { v.get(); }) { // a shared resource: the copy shares it
            std::ostringstream s;
            s << "shared@" << static_cast<const void*>(v.get());
            return s.str();
        } else {
            std::string out = "[";
            for (const auto& e : v)
                out += Say(e) + ";";
            return out + "]";
        }
    }
    static std::string Join(std::initializer_list<float> fs) {
        std::ostringstream s;
        for (float f : fs)
            s << f << ",";
        return s.str();
    }
    const GameObject& _root;
    std::vector<std::pair<std::string, std::string>> _items;
};

struct Case {
    const char* name;
    // Builds the template's component with values that are not the defaults; checks the copy.
    std::function<void(host::testing::World&)> run;
};

template <class T> Component& AddTo(GameObject& o) {
    if constexpr (std::is_same_v<T, Transform>)
        return o.GetTransform();
    else
        return o.AddComponent<T>();
}

template <class T>
Case Row(const char* name, std::function<void(T&, Tree&)> set,
         std::function<void(Values&, const T&)> describe) {
    return {name, [=](host::testing::World& w) {
                GameObject& outside = w.Create("Outside");
                GameObject& root = w.Create("Template");
                GameObject& inner = w.Create("Inner", &root.GetTransform());
                root.SetActive(false);
                Tree tree{root, inner, outside};
                T& original = static_cast<T&>(AddTo<T>(root));
                if constexpr (!std::is_same_v<T, Transform>) original.SetEnabled(false);
                set(original, tree);

                GameObject& plain = w.Create("Plain");
                plain.SetActive(false);
                const T& fresh = static_cast<const T&>(AddTo<T>(plain));

                GameObject& copyRoot = w.GetScene().Instantiate(root);
                const T* copy = nullptr;
                for (size_t i = 0; i < copyRoot.ComponentCount() && !copy; ++i)
                    if (typeid(copyRoot.ComponentAt(i)) == typeid(T))
                        copy = static_cast<const T*>(&copyRoot.ComponentAt(i));
                ASSERT_NE(copy, nullptr) << "the copy lacks the component";

                auto read = [&](const T& c, const GameObject& r) {
                    Values v(r);
                    v("enabled", c.Enabled());
                    describe(v, c);
                    return v.Items();
                };
                const auto want = read(original, root), got = read(*copy, copyRoot),
                           unset = read(fresh, plain);
                ASSERT_EQ(want.size(), got.size());
                for (size_t i = 0; i < want.size(); ++i) {
                    SCOPED_TRACE(want[i].first);
                    if constexpr (!std::is_same_v<T, Transform>) {
                        // By name: a list the row fills has more entries than the default's.
                        auto plainValue = std::find_if(unset.begin(), unset.end(), [&](const auto& u) {
                            return u.first == want[i].first;
                        });
                        if (plainValue != unset.end()) {
                            EXPECT_NE(want[i].second, plainValue->second)
                                << "the row leaves this value at its default";
                        }
                    }
                    EXPECT_EQ(got[i].second, want[i].second);
                }
            }};
}

// For a component whose designer values are one settings value (`get` reads it): the copy's is
// the original's, whole, and the row's differs from a fresh component's.
template <class T, class Get>
Case SettingsRow(const char* name, std::function<void(T&, Tree&)> set, Get get) {
    return {name, [=](host::testing::World& w) {
                GameObject& outside = w.Create("Outside");
                GameObject& root = w.Create("Template");
                GameObject& inner = w.Create("Inner", &root.GetTransform());
                root.SetActive(false);
                Tree tree{root, inner, outside};
                T& original = static_cast<T&>(AddTo<T>(root));
                if constexpr (!std::is_same_v<T, Transform>) original.SetEnabled(false);
                set(original, tree);
                GameObject& plain = w.Create("Plain");
                plain.SetActive(false);
                const T& fresh = static_cast<const T&>(AddTo<T>(plain));
                EXPECT_FALSE(get(original) == get(fresh)) << "the row leaves the settings at their defaults";

                GameObject& copyRoot = w.GetScene().Instantiate(root);
                const T* copy = nullptr;
                if constexpr (std::is_same_v<T, Transform>) {
                    copy = &copyRoot.GetTransform();
                } else {
                    copy = copyRoot.GetComponent<T>();
                    ASSERT_NE(copy, nullptr) << "the copy lacks the component";
                    EXPECT_FALSE(copy->Enabled());
                }
                EXPECT_TRUE(get(*copy) == get(original));
            }};
}

inline void RunAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::testing::World w;
        c.run(w);
    }
}

} // namespace template_copy
