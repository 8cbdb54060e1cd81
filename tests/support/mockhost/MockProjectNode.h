#pragma once

#include "extension/host/IHostList.h"
#include "extension/host/IHostNode.h"
#include "extension/host/IHostItem.h"
#include "extension/host/IHostTrack.h"
#include "tests/support/mockhost/RefCountedMock.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// A list handed out with one reference; it deletes itself on its last release.
// Its items are a snapshot that several lists may share, so handing out a
// node's children costs the same however many there are (as a host's own
// list would), and a list stays valid when the node changes afterwards.
class MockHostList final : public IHostList {
public:
    using Items = std::shared_ptr<const std::vector<FUnknown*>>;
    explicit MockHostList(std::vector<FUnknown*> items);
    explicit MockHostList(Items items);

    tresult QZ_HOSTCALL queryInterface(const TUID iid, void** object) override;
    uint32_t QZ_HOSTCALL addRef() override;
    uint32_t QZ_HOSTCALL release() override;
    void QZ_HOSTCALL reserved3() override {}
    void QZ_HOSTCALL reserved4() override {}
    void QZ_HOSTCALL reserved5() override {}
    void QZ_HOSTCALL reserved6() override {}
    int32_t QZ_HOSTCALL getCount() override { return int32_t(m_items->size()); }
    FUnknown* QZ_HOSTCALL getItem(int32_t index) override;

    // Lists handed out and not yet released, over all lists.
    static int liveCount();

private:
    Items m_items;
    std::atomic<int32_t> m_references{1};
};

class MockProjectNode;

// A track's items: the selection search looks for a selected one.
class MockItemCollection : public IHostItemCollection {
public:
    tresult QZ_HOSTCALL queryInterface(const TUID iid, void** object) override;
    uint32_t QZ_HOSTCALL addRef() override { return 1; }
    uint32_t QZ_HOSTCALL release() override { return 1; }
    IHostList* QZ_HOSTCALL getItems() override;
    void QZ_HOSTCALL reserved4() override {}
    void QZ_HOSTCALL reserved5() override {}
    void QZ_HOSTCALL reserved6() override {}
    void QZ_HOSTCALL reserved7() override {}
    void QZ_HOSTCALL reserved8() override {}
    void QZ_HOSTCALL reserved9() override {}
    int32_t QZ_HOSTCALL getKind() override { return kind; }

    int32_t kind = 1;
    std::vector<std::unique_ptr<MockProjectNode>> items;
};

// A node of a project: the project itself, folders, tracks and a track's
// items. Only tracks answer IHostTrack and only items answer IHostItem.
class MockProjectNode final : public RefCountedMock<IHostNode, IHostTrack, IHostItem> {
public:
    enum Role { Project, Folder, Track, Item };

    MockProjectNode(Role role, std::string kind);

    MockProjectNode& addChild(Role role, std::string kind);
    MockProjectNode& addTrack(IHostObject* channel = nullptr);
    void removeChild(MockProjectNode& child);
    // An item of this track's item collection.
    MockProjectNode& addItem(bool selected, bool selectionItem);

    void setSelected(bool selected) { m_selected = selected; }
    void setBusy(bool busy) { m_busy = busy; }
    void setChannel(IHostObject* channel) { m_channel = channel; }
    void setSelectionItem(bool value) { m_selectionItem = value; }
    MockItemCollection& itemCollection() { return m_items; }

    tresult QZ_HOSTCALL queryInterface(const TUID iid, void** object) override;

    // IHostNode
    int32_t QZ_HOSTCALL isKind(const char* kind) override;
    void QZ_HOSTCALL reserved4() override {}
    void QZ_HOSTCALL reserved5() override {}
    void QZ_HOSTCALL reserved6() override {}
    void QZ_HOSTCALL reserved7() override {}
    void QZ_HOSTCALL reserved8() override {}
    void QZ_HOSTCALL reserved9() override {}
    void QZ_HOSTCALL reserved10() override {}
    void QZ_HOSTCALL reserved11() override {}
    int32_t QZ_HOSTCALL isSelected() override { return m_selected ? 1 : 0; }
    void QZ_HOSTCALL reserved13() override {}
    void QZ_HOSTCALL reserved14() override {}
    void QZ_HOSTCALL reserved15() override {}
    void QZ_HOSTCALL reserved16() override {}
    void QZ_HOSTCALL reserved17() override {}
    int32_t QZ_HOSTCALL isBusy() override { return m_busy ? 1 : 0; }
    void QZ_HOSTCALL reserved19() override {}
    void QZ_HOSTCALL reserved20() override {}
    void QZ_HOSTCALL reserved21() override {}
    void QZ_HOSTCALL reserved22() override {}
    void QZ_HOSTCALL reserved23() override {}
    void QZ_HOSTCALL reserved24() override {}
    void QZ_HOSTCALL reserved25() override {}
    void QZ_HOSTCALL reserved26() override {}
    void QZ_HOSTCALL reserved27() override {}
    IHostList* QZ_HOSTCALL getChildren() override;

    // IHostTrack (reserved slots 3 to 5 are shared with IHostNode's and IHostItem's)
    IHostItemCollection* QZ_HOSTCALL getItemCollection() override { return &m_items; }
    IHostObject* QZ_HOSTCALL getMixerChannel() override { return m_channel; }

    // IHostItem
    int32_t QZ_HOSTCALL isSelectionItem() override { return m_selectionItem ? 1 : 0; }

    void QZ_HOSTCALL reserved3() override {}

private:
    Role m_role;
    std::string m_kind;
    bool m_selected = false;
    bool m_busy = false;
    bool m_selectionItem = false;
    IHostObject* m_channel = nullptr;
    MockItemCollection m_items;
    std::vector<std::unique_ptr<MockProjectNode>> m_children;
    // What getChildren hands out, made again after the children changed.
    MockHostList::Items m_childList;
};
