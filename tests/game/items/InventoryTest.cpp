// Taking items into packed slots, stacking, removal, the slot views, the
// restart, the hand and the map.
#include "tests/support/ItemsHouse.h"

#include "engine/input/Input.h"
#include "game/items/PlainItems.h"

using namespace engine;
using namespace game_testing;

namespace {

// Adds nothing to ItemsHouse; it gives these tests their suite name. GoogleTest constructs a new
// fixture object for each TEST_F, so a test takes whatever it needs itself and does not build on
// what an earlier one took.
class InventoryTest : public ItemsHouse {};

// Four takes end in three slots because the two map pieces share one. Pointer() therefore counts
// slots in use, not items, and is also the index of the first free slot.
TEST_F(InventoryTest, KindsFillPackedSlotsAndLaterOnesStackWithTheirCount) {
    Item& key = Take("KeyBlue");
    Take("Map A");
    Take("Map B");
    Take("Spray A");
    EXPECT_EQ(Slots(), (std::vector<Kind>{Kind::KeyBlue, Kind::MapPart, Kind::Spray}));
    EXPECT_EQ(inventory->Pointer(), 3);
    EXPECT_TRUE(key.IsHide());
    EXPECT_FALSE(key.ReadyForInteract());
    EXPECT_EQ(View(0).CountText(), "1") << "a kind without a maximum shows no count for its first item";
    // CountText() and the drawn text are checked apart: the count is kept as "1" while the text
    // component stays blank.
    EXPECT_EQ(static_cast<const Text*>(View(0).textComponent.Get())->GetText(), "");
    EXPECT_EQ(View(0).Image->Sprite.path, "ui/items/KeyBlue.png");
    EXPECT_TRUE(View(0).IconShown());
    EXPECT_EQ(View(1).textComponent->GetText(), "2/9");
    EXPECT_EQ(View(1).CurrentItem(), &Get("Map A")) << "the slot keeps its first item";
    EXPECT_FALSE(View(3).IconShown());
    // The picture follows the number of pieces taken, so two pieces give picture 2.
    EXPECT_EQ(MapManager::Instance()->ShownPicture(), 2);
    Take("Spray B");
    // Without a maximum the second item shows a bare "2", where the map pieces show count and
    // maximum as "2/9".
    EXPECT_EQ(View(2).textComponent->GetText(), "2");
    // Object names count from 1 while View() and index count from 0, so View(7) is "Slot8" with
    // index 7.
    EXPECT_EQ(View(0).Owner().Name(), "Slot1");
    EXPECT_EQ(View(7).Owner().Name(), "Slot8") << "each clone keeps its own key's name";
    EXPECT_EQ(View(7).index, 7);
}

TEST_F(InventoryTest, ATakenItemSoundsAtItsOwnPlaceAlsoWhenItOnlyStacks) {
    Take("Spray A");
    // Moved away before it is taken, so a sound played at the place of the stack's first item
    // would fail the position check below.
    Get("Spray B").GetTransform().SetPosition({9, 0.5f, 9});
    Take("Spray B");
    auto shots = OneShots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[1].clip, "sounds/item_complex.wav");
    EXPECT_EQ(shots[1].at, Vector3(9, 0.5f, 9));
}

TEST_F(InventoryTest, AFullInventoryRefusesEvenAKindItHolds) {
    // Eight different kinds, one to a slot, so nothing stacks on the way to full. Spray A is among
    // them, which makes the ninth take one that could have stacked.
    for (const char* name : {"KeyBlue", "KeyYellow", "Map A", "Spray A", "iPod root", "Trap", "Can", "Hose"}) Take(name);
    ASSERT_TRUE(inventory->IsFull());
    Item& spray = Take("Spray B");
    EXPECT_FALSE(spray.IsHide()) << "stays in the world";
    EXPECT_TRUE(spray.ReadyForInteract());
    EXPECT_TRUE(OneShots().size() == 8u) << "no sound for the refused one";
}

TEST_F(InventoryTest, RemovingTheMiddleSlotMovesTheRestDownWithIconsAndCounts) {
    Take("KeyBlue");
    Take("Spray A");
    Take("Map A");
    Take("Map B");
    // Before this call the slots are key 0, spray 1, map 2 with a count of 2. Removing index 1 has
    // to bring the map's item, icon and count down together and leave slot 2 cleared.
    items->DeleteItem(&Get("Spray A"));
    EXPECT_EQ(Slots(), (std::vector<Kind>{Kind::KeyBlue, Kind::MapPart}));
    EXPECT_EQ(View(1).CurrentItem(), &Get("Map A"));
    EXPECT_EQ(View(1).textComponent->GetText(), "2/9");
    EXPECT_EQ(View(1).Image->Sprite.path, "ui/items/MapPart.png");
    EXPECT_FALSE(View(2).IconShown());
    EXPECT_EQ(View(2).CurrentItem(), nullptr);
    EXPECT_TRUE(Get("Spray A").IsHide()) << "consumed items stay hidden";

    // Removing what is not held, or a kind not held, changes nothing.
    items->DeleteItem(&Get("Map B"));  // only counted onto the stack
    items->DeleteItem(Kind::Pistol);
    // Only indexes 0 and 1 are in use here, so 5 names an empty slot and Pointer() has to stay at
    // 2.
    inventory->RemoveItemFromSlot(5);
    EXPECT_EQ(inventory->Pointer(), 2);
    EXPECT_EQ(items->GetItem(Kind::Pistol), nullptr);
    EXPECT_FALSE(items->IsItem(Kind::Spray));
}

TEST_F(InventoryTest, TwoSpraysAreOneSlotAndConsumingOneTakesBoth) {
    Take("Spray A");
    Take("Spray B");
    ASSERT_TRUE(Player::CarriesSpray());
    // GetItem gives the one item that stands for the slot; deleting it drops the slot with its
    // whole count of 2.
    items->DeleteItem(items->GetItem(Kind::Spray));
    EXPECT_FALSE(Player::CarriesSpray());
    EXPECT_EQ(inventory->Pointer(), 0);
}

TEST_F(InventoryTest, AHiddenFromViewItemTakesASlotWhoseButtonStillUsesIt) {
    Take("Pistol");  // flagged to stay off the slot row
    Take("KeyBlue");
    EXPECT_EQ(Slots(), (std::vector<Kind>{Kind::Pistol, Kind::KeyBlue}));
    // The pistol still occupies index 0, so the key lands at index 1 and the row shows a blank in
    // front of it.
    EXPECT_FALSE(View(0).IconShown());
    EXPECT_EQ(View(1).CurrentItem(), &Get("KeyBlue"));
    View(0).Use();  // the pistol's hand model
    EXPECT_EQ(HandManager::Instance()->CurrentItemForHand()->Type, Kind::Pistol);
}

TEST_F(InventoryTest, DesktopKeysPressTheirSlots) {
    Take("KeyBlue");
    Take("Pistol");
    // The button name counts from 1: "Slot2" uses index 1, which holds the pistol.
    ASSERT_TRUE(Input::PressButton("Slot2"));
    env.Frames(1);
    ASSERT_NE(HandManager::Instance()->CurrentItemForHand(), nullptr);
    EXPECT_EQ(HandManager::Instance()->CurrentItemForHand()->Type, Kind::Pistol);
}

TEST_F(InventoryTest, RestartShowsHeldItemsWhereTheyWereTakenExceptThoseKeptHidden) {
    Item& trap = Take("Trap");  // flagged to stay hidden on restart
    Item& key = Take("KeyBlue");
    Item& stacked = Take("Map A");
    Take("Map B");
    inventory->Restart();
    EXPECT_EQ(inventory->Pointer(), 0);
    EXPECT_TRUE(trap.IsHide());
    EXPECT_FALSE(key.IsHide());
    EXPECT_TRUE(key.ReadyForInteract());
    EXPECT_EQ(key.GetTransform().Position(), Vector3(2, 0.3f, 2));
    EXPECT_FALSE(stacked.IsHide());
    EXPECT_TRUE(Get("Map B").IsHide()) << "only counted: untouched by the restart";
    // Held and hidden are separate states: the trap is still hidden and the key is shown again,
    // yet neither counts as held.
    EXPECT_FALSE(items->IsItem(Kind::Trap));
    EXPECT_FALSE(items->IsItem(Kind::KeyBlue));
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(View(i).IconShown()) << i;
}

TEST_F(InventoryTest, TheHandTogglesAModelAndSwitchesBetweenKinds) {
    HandManager& hand = *HandManager::Instance();
    GameObject& shotgunModel = Object("Shotgun model");
    GameObject& pistolModel = Object("Pistol model");
    Item& shotgun = Get("Shotgun");
    hand.Use(&shotgun);
    EXPECT_TRUE(shotgunModel.ActiveSelf());
    // The shown model becomes a child of the hand with no offset, so it moves with the hand;
    // putting it away detaches it again.
    EXPECT_EQ(shotgunModel.GetTransform().Parent(), hand.handTransform.Get());
    EXPECT_EQ(shotgunModel.GetTransform().LocalPosition(), Vector3::Zero());
    hand.Use(&Get("Pistol"));
    EXPECT_FALSE(shotgunModel.ActiveSelf()) << "only one model in the hand";
    EXPECT_EQ(shotgunModel.GetTransform().Parent(), nullptr);
    EXPECT_TRUE(pistolModel.ActiveSelf());
    hand.Use(&Get("Pistol"));
    EXPECT_FALSE(pistolModel.ActiveSelf());
    EXPECT_EQ(hand.CurrentItemForHand(), nullptr);
    // Three uses, three sounds: shotgun shown, switch to the pistol, pistol hidden. The switch
    // hides one model and shows another but sounds once.
    EXPECT_EQ(OneShots().size(), 3u) << "a sound at every show and hide";
    EXPECT_EQ(OneShots()[0].clip, "sounds/menu_select.wav");

    hand.Use(&Get("KeyBlue"));  // no record for keys: nothing, not even a sound
    EXPECT_EQ(hand.CurrentItemForHand(), nullptr);
    EXPECT_EQ(OneShots().size(), 3u);

    // The hand is empty at this point, so this use shows the shotgun again and gives the death
    // below something to put away.
    hand.Use(&shotgun);
    gm->StartGame();
    gm->Player->Die(&gm->Gruth->LookPoint->GetTransform());
    EXPECT_FALSE(shotgunModel.ActiveSelf()) << "death empties the hand";
}

TEST_F(InventoryTest, UsingTheIpodPutsItDownBelowThePlayerUntilTakenAgain) {
    Item& ipod = Take("iPod root");
    Player& player = *Player::Instance();
    // With the body's middle at 0.91, the 0.9 drop leaves the iPod at 0.01. The subtraction is in
    // floats, hence the tolerance in the height check.
    player.GetTransform().SetPosition({1, 0.91f, -2});
    inventory->UseSlot(0);
    GameObject& root = Object("iPod root");
    EXPECT_TRUE(root.ActiveSelf());
    EXPECT_NEAR(root.GetTransform().Position().y, 0.01f, 1e-5) << "0.9 below the middle of the body: on the floor";
    EXPECT_EQ(root.GetTransform().Position().x, 1);
    EXPECT_TRUE(ipod.ReadyForInteract());
    // Putting it down also frees its slot; from then on the item is tracked in TempItems()
    // instead.
    EXPECT_EQ(inventory->Pointer(), 0);
    ASSERT_EQ(items->TempItems().size(), 1u);
    items->TryTakeItem(&ipod);
    EXPECT_TRUE(items->TempItems().empty()) << "taken again: off the put-down list";
}

TEST_F(InventoryTest, MapPiecesChangeThePictureAndTheNinthPlacesTheShotgun) {
    MapManager& map = *MapManager::Instance();
    Item& shotgun = Get("Shotgun");
    // The picture is the count held within 0 to 9, and the shotgun shows from nine upwards. The
    // rows run in order on one map, so going from 12 to -2 also checks that a shown shotgun is
    // hidden again.
    struct Case {
        int count, picture;
        bool shotgunShown;
    } cases[] = {{1, 1, false}, {8, 8, false}, {9, 9, true}, {12, 9, true}, {-2, 0, false}, {0, 0, false}};
    for (const Case& c : cases) {
        map.FoundPartsNumber(c.count);
        EXPECT_EQ(map.ShownPicture(), c.picture) << c.count;
        // The file name is built from the limited number, not the raw count: 12 gives map_9.png
        // and -2 gives map_0.png.
        EXPECT_EQ(map.material->Texture.path, "ui/map/map_" + std::to_string(c.picture) + ".png") << c.count;
        EXPECT_EQ(!shotgun.IsHide(), c.shotgunShown) << c.count;
        if (c.shotgunShown) {
            EXPECT_EQ(Object("Shotgun").GetTransform().Position(), Vector3(6, 0.5f, 6));
            EXPECT_TRUE(shotgun.ReadyForInteract());
        }
    }
    // The last row left the count at 0 and the shotgun hidden, so nine is set again to have it in
    // the world before it is taken.
    map.FoundPartsNumber(9);
    items->TryTakeItem(&shotgun);
    items->RefreshItems();
    EXPECT_EQ(map.ShownPicture(), 0) << "every run starts with no pieces";
    EXPECT_TRUE(shotgun.IsHide());
}

TEST_F(InventoryTest, ItemBasics) {
    Item& key = Get("KeyBlue");
    EXPECT_EQ(key.GetCost(), 1);
    EXPECT_EQ(key.GetDescription(), "");
    // A maximum of 0 means the kind has none.
    EXPECT_EQ(key.MaxCount(), 0);
    EXPECT_EQ(Get("Map A").MaxCount(), 9);
    key.Hide();
    EXPECT_TRUE(key.IsHide());
    // Called on a hidden item, so this one call has to show it, make it ready for interaction and
    // move it.
    key.PlaceOnPosition({1, 2, 3});
    EXPECT_FALSE(key.IsHide());
    EXPECT_TRUE(key.ReadyForInteract());
    EXPECT_EQ(key.GetTransform().Position(), Vector3(1, 2, 3));
    key.Hide();
    key.UnHide();
    EXPECT_EQ(key.GetTransform().Position(), Vector3(1, 2, 3)) << "shown again where it last was";
    // IsHide reads the root's own flag, not whether a parent is active.
    GameObject* box = env.World().CreateGameObject("Box");
    key.GetTransform().SetParent(&box->GetTransform());
    box->SetActive(false);
    EXPECT_FALSE(key.IsHide());
    Item& ipod = Get("iPod root");
    // Switched off directly and not through Hide(), which shows that IsHide() reads the root's
    // active flag and keeps no separate record.
    Object("iPod root").SetActive(false);
    EXPECT_TRUE(ipod.IsHide()) << "the iPod's component sits under the root it hides";
}

}  // namespace
