#pragma once

#include "extension/CommandSet.h"
#include "extension/HostLookup.h"
#include "extension/ModuleState.h"
#include "extension/QZ_HKI.h"
#include "extension/SysExQueue.h"
#include "extension/SysExQueueList.h"
#include "tests/extension/ReplyText.h"
#include "tests/support/mockhost/MockApplicationState.h"
#include "tests/support/mockhost/MockCommandService.h"
#include "tests/support/mockhost/MockHostApplication.h"
#include "tests/support/mockhost/MockStudio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The keyboard's message: header, command, payload, F7.
inline Bytes keyboardMessage(uint8_t command, const std::string& payload = {})
{
    Bytes bytes(CommandSet::kHeader, CommandSet::kHeader + CommandSet::kHeaderLength);
    bytes.push_back(command);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    bytes.push_back(CommandSet::kEnd);
    return bytes;
}

// The mock object at path below parent.
inline MockHostObject* childOf(MockHostObject* parent, const char* path)
{
    return static_cast<MockHostObject*>(HostLookup::findObject(nullptr, parent, path));
}

// The service of the module on a mock host session, with one outgoing queue
// standing in for an attached remote device: the test reads the replies from it.
class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        remoteAttached = false;
        studio.offerServices(app);
        app.offer<ICommandService>(&commands);
        app.offer<IApplicationState>(&state);
        output = sendingQueues().addNewQueue("SysExSending_QZ_test_%d", &outputIndex);
        ASSERT_NE(output, nullptr);
        service = new QZ_HKI;
    }

    void TearDown() override
    {
        if (service) {
            state.setCanTerminate(true);
            service->terminate();
            service->release();
        }
        replies();
        delete sendingQueues().take(outputIndex);
        EXPECT_EQ(hostApplication.load(), nullptr);
        EXPECT_EQ(app.references(), 1);
        EXPECT_EQ(studio.updates.registrationCount(), 0);
        EXPECT_EQ(studio.tree.outstandingReferences(), 0);
        EXPECT_EQ(MockHostList::liveCount(), 0);
        for (int32_t references : {commands.references(), state.references(), studio.idle.references(),
                                   studio.projects.references(), studio.focus.references(),
                                   studio.localizer.references()})
            EXPECT_EQ(references, 1);
    }

    // Initialised, attached and started: the state after the host's first idle call.
    void start()
    {
        ASSERT_EQ(service->initialize(app.unknown()), kResultOk);
        remoteAttached = true;
        idle();
    }

    // Activates the project and runs idle calls until the selection settled.
    void activateProject()
    {
        studio.projects.activate(studio.project.unknown());
        idle(3);
    }

    void idle(int calls = 1)
    {
        for (int i = 0; i < calls; ++i)
            studio.idle.idle();
    }

    // As the remote device hands a keyboard request to the service.
    void receive(const Bytes& message)
    {
        auto* buffer = new uint8_t[512]();
        std::memcpy(buffer, message.data(), message.size());
        service->receive(buffer);
    }

    // Takes every reply queued for the keyboard, each up to its F7.
    std::vector<Bytes> replies()
    {
        std::vector<Bytes> taken;
        output->lock();
        while (output->count() > 0) {
            uint8_t* buffer = output->first();
            output->removeFirst();
            if (!buffer)
                continue;
            Bytes bytes;
            for (int i = 0; i < 512; ++i) {
                bytes.push_back(buffer[i]);
                if (buffer[i] == CommandSet::kEnd)
                    break;
            }
            taken.push_back(bytes);
            delete[] buffer;
        }
        output->unlock();
        return taken;
    }

    // The replies of one command.
    std::vector<Bytes> repliesOf(uint8_t command)
    {
        std::vector<Bytes> matching;
        for (Bytes& reply : replies())
            if (reply.size() > 5 && reply[5] == command)
                matching.push_back(reply);
        return matching;
    }

    static std::string payload(const Bytes& reply, size_t from, size_t length)
    {
        return std::string(reply.begin() + from, reply.begin() + from + length);
    }

    MockStudio studio;
    MockHostApplication app;
    MockCommandService commands;
    MockApplicationState state;
    QZ_HKI* service = nullptr;
    SysExQueue* output = nullptr;
    int32_t outputIndex = -1;
};
