#pragma once
// The send request. Every text and list belongs to the caller and must
// outlive the send; an absent value is a null pointer, a list ends with one.

#include <cstdint>

constexpr int32_t kMailSendDataVersion = 68;
constexpr uint32_t MailFlagHtml = 1;
extern const char* const kMailBoundary;

struct MailSendData {
    int32_t Size; // version marker: kMailSendDataVersion
    const char* BodyFile;
    const char* Subject;
    const char* From;
    const char* FromExt;
    const char* const* To;
    const char* const* Cc;
    const char* const* Tags;
    const char* ReplyTo;
    const char* ErrorsTo;
    const char* Sender;
    const char* Boundary;
    const char* const* Attachments;
    uint32_t Flags;
    const char* AuthType;
    const char* User;
    const char* Password;
};

// 0, or the first failing code of 306 to 310, also set as the last error.
int CheckMailSendData(const MailSendData* data);
