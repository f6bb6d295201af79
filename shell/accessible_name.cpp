// A thin IAccessible that hands every question to the system's standard
// object for the window, except its own name.
#include "shell/accessible_name.h"

#include <commctrl.h>
#include <oleacc.h>

#include <string>

namespace brimwell {
namespace {

// The window property that holds each named window's text: a heap std::wstring made by
// setAccessibleName and deleted at WM_NCDESTROY by namedControlProc.
constexpr wchar_t kNameProperty[] = L"BrimwellAccessibleName";
// Pairs with namedControlProc to identify this subclass, so RemoveWindowSubclass takes off exactly
// the one that SetWindowSubclass put on.
constexpr UINT_PTR kSubclassId = 0xB1A5;

// oleacc.dll is not one of Windows' known DLLs: imported by name, a copy
// lying beside the program would be loaded instead of the system's. So it
// is loaded by its full path in the system folder, when a screen reader
// first asks (by path rather than LOAD_LIBRARY_SEARCH_SYSTEM32, which a
// Windows 7 without its loader update refuses).
struct Oleacc {
  // Both stay null when oleacc.dll or either export can't be found; accessibleNameObject then
  // answers 0 and the window keeps its default object.
  decltype(&CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
  decltype(&LresultFromObject) lresultFromObject = nullptr;
};

template <typename Function>
Function entryPoint(HMODULE module, const char* name) {
  // Through void (*)(): the one function type GCC lets any other be cast from.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Loaded once, on the first call, through a function-local static. A failure is kept as well, so
// later calls never retry. The module is never freed, so the pointers stay valid while the program
// runs.
const Oleacc& oleacc() {
  static const Oleacc functions = [] {
    Oleacc loaded;
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // GetSystemDirectoryW returns 0 on failure, and when MAX_PATH is too short it returns the size
    // it needs rather than the length it copied; either way no path is built.
    if (length == 0 || length >= MAX_PATH) return loaded;
    const std::wstring path = std::wstring(folder, length) + L"\\oleacc.dll";
    // Its own imports are looked up beside it, in the system folder.
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) return loaded;
    loaded.createStdAccessibleObject =
        entryPoint<decltype(&CreateStdAccessibleObject)>(module, "CreateStdAccessibleObject");
    loaded.lresultFromObject = entryPoint<decltype(&LresultFromObject)>(module, "LresultFromObject");
    return loaded;
  }();
  return functions;
}

// Holds one reference to the standard object, taken from CreateStdAccessibleObject, and gives it
// back when its own count reaches zero.
class NamedAccessible final : public IAccessible {
 public:
  NamedAccessible(IAccessible* inner, std::wstring name) : inner_(inner), name_(std::move(name)) {}

  // IUnknown: other interfaces (IEnumVARIANT, IOleWindow...) are the standard object's.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    // These three are answered with the wrapper, so a client that reaches IAccessible through
    // IDispatch or IUnknown still gets the replaced name.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    return inner_->QueryInterface(riid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    // Worked count: 1 at construction, 2 once LresultFromObject holds it, 1 after
    // accessibleNameObject releases its own, and 0 at the client's last Release, which frees the
    // standard object and then the wrapper.
    if (left == 0) {
      inner_->Release();
      delete this;
    }
    return static_cast<ULONG>(left);
  }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return inner_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
    return inner_->GetIDsOfNames(riid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argument) override {
    return inner_->Invoke(id, riid, locale, flags, params, result, exception, argument);
  }

  // IAccessible: the name of the object itself is ours; its children keep theirs.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    // Only a VT_I4 CHILDID_SELF asks for this object's own name; any other variant type or child
    // id goes to the standard object.
    if (child.vt != VT_I4 || child.lVal != CHILDID_SELF) return inner_->get_accName(child, name);
    if (!name) return E_POINTER;
    *name = SysAllocString(name_.c_str());
    // SysAllocString yields null when it can't allocate; the caller then gets E_OUTOFMEMORY with
    // *name null.
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return inner_->get_accParent(parent); }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return inner_->get_accChildCount(count); }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return inner_->get_accChild(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return inner_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    return inner_->get_accDescription(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return inner_->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return inner_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return inner_->get_accHelp(child, help); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return inner_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
    return inner_->get_accKeyboardShortcut(child, keys);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return inner_->get_accFocus(child); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override { return inner_->get_accSelection(children); }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return inner_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return inner_->accSelect(flags, child); }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
    return inner_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return inner_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
    return inner_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return inner_->accDoDefaultAction(child); }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return inner_->put_accName(child, name); }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return inner_->put_accValue(child, value);
  }

 private:
  // Private, so the object can end only through Release, never by delete or on the stack.
  ~NamedAccessible() = default;
  LONG references_ = 1;
  IAccessible* inner_;
  std::wstring name_;
};

// Installed only on child windows. WM_NCDESTROY is the last message a window gets, so the name is
// freed and the subclass taken off there, before the default handling runs.
LRESULT CALLBACK namedControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (message == WM_GETOBJECT)
    if (LRESULT answer = accessibleNameObject(window, wParam, lParam)) return answer;
  if (message == WM_NCDESTROY) {
    delete static_cast<std::wstring*>(RemovePropW(window, kNameProperty));
    RemoveWindowSubclass(window, &namedControlProc, kSubclassId);
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

// A second call on a window that already has a name only replaces the text, so the subclass is
// never installed twice.
void setAccessibleName(HWND window, const std::wstring& name) {
  if (!window) return;
  if (auto* old = static_cast<std::wstring*>(GetPropW(window, kNameProperty))) {
    *old = name;
    return;
  }
  // The property owns the new string; namedControlProc deletes it when a child window is
  // destroyed.
  SetPropW(window, kNameProperty, new std::wstring(name));
  // A top-level window of ours answers in its own window procedure.
  if (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) SetWindowSubclass(window, &namedControlProc, kSubclassId, 0);
}

LRESULT accessibleNameObject(HWND window, WPARAM wParam, LPARAM lParam) {
  // OBJID_CLIENT and OBJID_WINDOW are negative, so the object id is read from the low 32 bits as a
  // signed LONG before it is compared.
  const LONG object = static_cast<LONG>(lParam);
  const bool topLevel = !(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD);
  // A child answers only for its client object; a top-level window also answers for its window
  // object, so the caption's name is replaced too.
  if (object != OBJID_CLIENT && !(topLevel && object == OBJID_WINDOW)) return 0;
  const auto* name = static_cast<const std::wstring*>(GetPropW(window, kNameProperty));
  if (!name) return 0;
  const Oleacc& system = oleacc();
  if (!system.createStdAccessibleObject || !system.lresultFromObject) return 0;
  IAccessible* standard = nullptr;
  if (FAILED(system.createStdAccessibleObject(window, object, IID_IAccessible, reinterpret_cast<void**>(&standard))))
    return 0;
  auto* named = new NamedAccessible(standard, *name);
  const LRESULT answer = system.lresultFromObject(IID_IAccessible, wParam, named);
  // LresultFromObject keeps its own reference for the client, so this one is released here, and
  // the wrapper lives as long as the client holds it.
  named->Release();
  // A failing LresultFromObject returns a negative HRESULT; returning 0 makes the caller fall back
  // to the default handling.
  return answer > 0 ? answer : 0;
}

}  // namespace brimwell
