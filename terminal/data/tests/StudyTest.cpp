// Line studies on an item's inputs, the collections of subscribed items and periods.
#include "DataTestCore.h"

namespace {

using StudyTest = DataStoreTest;

TEST_F(StudyTest, ListingStudiesStopsWhenTheNextDoesNotFit)
{
    const intptr_t item = Create(Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5));
    const intptr_t studies[3] = {AddStudy(item, "A"), AddStudy(item, "B"), AddStudy(item, "C")};
    // Each added study makes the store ask the study module for its callback once.
    ASSERT_EQ(Count("DataStudy", MSG_LINE_STUDY_GET_CALLBACK), 3u);
    // The same handle twice is attached once.
    AddLineStudyRecord again {reinterpret_cast<intptr_t>(OwnedByHandle(item)->inputs.front()), {study, studies[0]}};
    Send(MSG_ITEM_ADD_LINE_STUDY, item, reinterpret_cast<intptr_t>(&again));
    EXPECT_EQ(Count("DataStudy", MSG_LINE_STUDY_GET_CALLBACK), 3u);

    struct Case {
        int32_t capacity;
        int32_t countAfter;
        int written;
    };
    // Capacity 2 writes and reports 2; capacities 3 and 5 both write and report the real count of
    // 3.
    for (const Case& c : {Case {2, 2, 2}, Case {3, 3, 3}, Case {5, 3, 3}}) {
        SCOPED_TRACE(c.capacity);
        LineStudyIdentity out[5] {};
        // The record is filled by byte offset: entry at 0, capacity at 12, array pointer at 16.
        // After the call, the word at 12 holds the number written.
        std::vector<char> record(sizeof(LineStudyListRecord), 0);
        const intptr_t entry = reinterpret_cast<intptr_t>(OwnedByHandle(item)->inputs.front());
        const intptr_t array = reinterpret_cast<intptr_t>(out);
        std::memcpy(record.data() + 0, &entry, 8);
        std::memcpy(record.data() + 12, &c.capacity, 4);
        std::memcpy(record.data() + 16, &array, 8);
        EXPECT_EQ(Send(MSG_ITEM_GET_LINE_STUDIES, item, reinterpret_cast<intptr_t>(record.data())), 0);
        EXPECT_EQ(rawAt<int32_t>(record.data(), 12), c.countAfter);
        for (int i = 0; i < c.written; ++i) {
            EXPECT_EQ(intptr_t(out[i].module), study);
            EXPECT_EQ(intptr_t(out[i].handle), studies[i]);
        }
        // The slot after the last written one must stay zero, so the listing never writes past its
        // count.
        if (c.written < 5) {
            EXPECT_EQ(intptr_t(out[c.written].handle), 0);
        }
    }
    LineStudyCountRecord count {};
    Send(MSG_ITEM_GET_LINE_STUDY_COUNT, item, reinterpret_cast<intptr_t>(&count));
    // The count record reports the three distinct studies at offset 12.
    EXPECT_EQ(rawAt<int32_t>(&count, 12), 3);
}

TEST_F(StudyTest, StudiesAreCalledAfterTheOwnersFunctionAndLeaveAsAsked)
{
    const intptr_t item = Create(Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5));
    const intptr_t removed = AddStudy(item, "Removed");
    const intptr_t dropped = AddStudy(item, "Dropped");
    EXPECT_EQ(Send(MSG_ITEM_CALCULATE, item, 7), 0);
    // Studies run after the item's calculation, in the order added, each with the calculation's
    // argument 7.
    EXPECT_EQ(studyCalls, (std::vector<std::pair<intptr_t, int32_t>> {{removed, 7}, {dropped, 7}}));
    // While the core saves or restores a desktop the studies are not called.
    SavingStateRecord on {1, 0};
    // Between the on record {1, 0} and the off record {0, 1}, the calculation with 8 calls no
    // study.
    Send(MSG_SAVING_STATE, &on);
    Send(MSG_ITEM_CALCULATE, item, 8);
    SavingStateRecord off {0, 1};
    Send(MSG_SAVING_STATE, &off);
    EXPECT_EQ(studyCalls.size(), 2u);

    Send(MSG_ITEM_REMOVE_LINE_STUDY, item, removed);
    Send(MSG_ITEM_DROP_LINE_STUDY, item, dropped);
    const auto destroyed = Messages("DataStudy", MSG_LINE_STUDY_DESTROYED);
    // Removing announces the study to its module; dropping does not.
    ASSERT_EQ(destroyed.size(), 1u); // a dropped study is not announced
    EXPECT_EQ(destroyed[0].first, removed);
    // A study left on an item goes with it and tells its component.
    const intptr_t kept = AddStudy(item, "Kept");
    // The last unsubscribe purges the item, and the study still on it is announced as the second
    // destroyed one.
    Subscribe(item, 1);
    Unsubscribe(item, 1);
    EXPECT_FALSE(Live(item));
    ASSERT_EQ(Count("DataStudy", MSG_LINE_STUDY_DESTROYED), 2u);
    EXPECT_EQ(Messages("DataStudy", MSG_LINE_STUDY_DESTROYED)[1].first, kept);
}

TEST_F(StudyTest, SubscribedItemsAreCollectedByTheirChainRoots)
{
    const intptr_t first = Create(Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5));
    const intptr_t second = Create(Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5));
    Subscribe(first, 1);
    Subscribe(second, 2);
    SubscriberIdentity ids[2] = {{subscriber, 1}, {subscriber, 2}};
    // Two subscriber identities are passed as a pointer and a count.
    ItemIdentityList list {reinterpret_cast<intptr_t>(ids), 2};
    int32_t count = -1;
    EXPECT_EQ(Send(MSG_STORE_COUNT_SUBSCRIBED_ITEMS, &list, reinterpret_cast<intptr_t>(&count)), 0);
    EXPECT_EQ(count, 1); // both share one base

    DataDescriptor descriptors[2] {};
    intptr_t handles[2] = {};
    // Room for two, but only one chain root is written, so the second handle stays 0.
    ItemCopyRecord copy {2, reinterpret_cast<intptr_t>(descriptors), reinterpret_cast<intptr_t>(handles)};
    EXPECT_EQ(Send(MSG_STORE_GET_SUBSCRIBED_ITEMS, &list, reinterpret_cast<intptr_t>(&copy)), 0);
    intptr_t base = 0;
    for (const OwnedItem& item : owned)
        if (item.kind == ITEM_KIND_BASE)
            base = item.handle;
    EXPECT_EQ(handles[0], base);
    EXPECT_EQ(handles[1], 0);
    EXPECT_EQ(utf16At(&descriptors[0], 0, 255), QStringLiteral("EURUSD"));

    // Active items: owners answering "not active" (3) leave their chains out.
    std::vector<char> record(sizeof(NewDataRecord), 0);
    // Both answers say not active, so no owner is asked to collect.
    stateAnswers = {{ITEM_STATE_NOT_ACTIVE, 0, 0, 0}, {ITEM_STATE_NOT_ACTIVE, 0, 0, 0}};
    EXPECT_EQ(Send(MSG_STORE_COLLECT_ACTIVE_ITEMS, &list, reinterpret_cast<intptr_t>(record.data())), 0);
    EXPECT_EQ(Count("DataOwner", MSG_ITEM_COLLECTED_TO_OWNER), 0u);
    // With one active answer, the base's owner is asked once, with the base's user, and the record
    // gets the base's description.
    stateAnswers = {{0, 0, 0, 0}};
    EXPECT_EQ(Send(MSG_STORE_COLLECT_ACTIVE_ITEMS, &list, reinterpret_cast<intptr_t>(record.data())), 0);
    const auto asked = Messages("DataOwner", MSG_ITEM_COLLECTED_TO_OWNER);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, OwnedByHandle(base)->user);
    EXPECT_EQ(utf16At(record.data(), 0, 255), QStringLiteral("EURUSD"));
}

TEST_F(StudyTest, PeriodOfABaseReachesItsDerivedItemsEntries)
{
    const intptr_t derived = Create(Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5));
    intptr_t base = 0;
    for (const OwnedItem& item : owned)
        if (item.kind == ITEM_KIND_BASE)
            base = item.handle;
    // Period 30 in unit 'I', set on the base.
    DataItemPeriod period {'I', 30, 0};
    EXPECT_EQ(Send(MSG_ITEM_SET_PERIOD, base, reinterpret_cast<intptr_t>(&period)), 0);
    const OwnerInputEntry* baseEntry = OwnedByHandle(base)->inputs.front();
    const OwnerInputEntry* derivedEntry = OwnedByHandle(derived)->inputs.front();
    EXPECT_EQ(rawAt<int32_t>(baseEntry, 766), 5);     // a base writes nothing
    EXPECT_EQ(rawAt<int32_t>(derivedEntry, 766), 30); // its derived item does
    DataItemPeriod read {};
    EXPECT_EQ(Send(MSG_ITEM_GET_PERIOD, derived, reinterpret_cast<intptr_t>(&read)), 0);
    EXPECT_EQ(read.unit, 'I');
    // Reading the derived item's period gives the base's own period of 5, at offset 1 of the read
    // record.
    EXPECT_EQ(rawAt<int32_t>(&read, 1), 5); // the base's own descriptor is unchanged
}

} // namespace
