/*
 * Runs HTTP transfers on one worker thread and completes them on the main thread. send() keeps the
 * request under a fresh id, copies what the transfer needs into a Job and queues it. The worker
 * drives its jobs through one libcurl multi handle and posts a Result as each ends; the posted
 * task looks the request up by id and runs its callback. The job queue and the stop flag cross
 * threads under the worker's mutex. On destruction the worker is joined before the multi handle is
 * freed.
 */
#include "engine/network/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/TaskQueue.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace engine {

// What the worker needs of a request: plain copies, so that it never touches a Ref.
struct CurlHttpClient::Job {
    uint64_t id = 0;
    std::string url;
    HttpRequest::Type type = HttpRequest::Type::GET;
    std::vector<char> data;
    std::vector<std::string> headers;
    long connectTimeout = kDefaultConnectTimeout;
    long readTimeout = kDefaultReadTimeout;
};

// Outcome of one job, passed by value from thread to thread. The defaults describe a failure: no
// response and code -1, so failure() needs to add only the id and the error text.
struct CurlHttpClient::Result {
    uint64_t id = 0;
    bool responded = false;  // an HTTP response arrived
    int code = -1;
    std::vector<char> body;
    std::vector<char> header;
    std::string error;

    static Result failure(uint64_t id, std::string error) {
        Result r;
        r.id = id;
        r.error = std::move(error);
        return r;
    }
};

// Main-thread side: the retained requests and the completion step. Shared with the posted tasks,
// so a completion that runs after the client is gone still finds its request.
struct CurlHttpClient::Deliveries {
    CurlHttpClient* client = nullptr;
    std::map<uint64_t, RefPtr<HttpRequest>> inFlight;

    void complete(const Result& result) {
        auto it = inFlight.find(result.id);
        if (it == inFlight.end())
            return;  // already completed
        // The entry leaves the map before the callback runs, so a callback that calls send() can
        // change the map freely and inFlightCount() no longer counts this request. The local
        // reference keeps the request alive meanwhile.
        RefPtr<HttpRequest> request = std::move(it->second);
        inFlight.erase(it);
        auto* response = new (std::nothrow) HttpResponse(request.get());
        if (response == nullptr) {
            log("CurlHttpClient: out of memory for a response");
            return;
        }
        response->setResponseCode(result.code);
        // A 204 succeeds; a 404 does not, yet its body and headers are still handed over. Without
        // a response the code is -1 and this is false.
        response->setSucceed(result.responded && HttpResponse::isSuccessCode(result.code));
        response->setResponseData(result.body);
        response->setResponseHeader(result.header);
        response->setErrorBuffer(result.error);
        deliver(client, response);
    }
};

namespace {

constexpr long kMaxRedirects = 5;
constexpr int kPollMillis = 1000;
constexpr char kTimeoutError[] = "timeout";
constexpr char kCancelledError[] = "cancelled";

// Initialises libcurl once per process. The outcome is kept, so after a failure every later call
// returns false without another try.
bool curlReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ready;
}

// libcurl may deliver a body in several pieces, so each is appended. Returning fewer bytes than
// were offered would make libcurl abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* out) {
    auto* body = static_cast<std::vector<char>*>(out);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

// Keeps the header block of the last response only (after redirects or "100 Continue"), without the
// blank line that ends it.
size_t appendHeader(char* data, size_t size, size_t count, void* out) {
    auto* header = static_cast<std::vector<char>*>(out);
    const size_t n = size * count;
    const std::string_view line(data, n);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // After a 302 followed by a 200, the second status line drops the whole 302 block.
    if (line.rfind("HTTP/", 0) == 0)
        header->clear();
    if (line != "\r\n" && line != "\n")
        header->insert(header->end(), data, data + n);
    return n;
}

}  // namespace

struct CurlHttpClient::Worker {
    // One running exchange. It lives on the heap and never moves, because libcurl holds raw
    // pointers to its error buffer, its body and header vectors, its header list and the job's
    // data.
    struct Transfer {
        Job job;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        char error[CURL_ERROR_SIZE] = {};
        std::vector<char> body;
        std::vector<char> header;

        // The easy handle goes first, as it still refers to the header list. A handle that was
        // added to the multi handle must already have been removed from it.
        ~Transfer() {
            if (easy)
                curl_easy_cleanup(easy);
            if (headers)
                curl_slist_free_all(headers);
        }
    };

    std::shared_ptr<Deliveries> deliveries;
    CURLM* multi = nullptr;
    std::thread thread;

    std::mutex mutex;
    std::vector<Job> queued;  // guarded by mutex
    bool stopping = false;    // guarded by mutex

    std::vector<std::unique_ptr<Transfer>> active;  // worker thread only

    void run() {
        for (;;) {
            std::vector<Job> fresh;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Checked before the queue is taken, so jobs still queued at a stop are never
                // started; their requests stay in the in-flight map for the client's destructor.
                if (stopping)
                    break;
                // Taking the whole queue at once keeps the lock short: send() never waits for
                // transfers to be set up.
                fresh.swap(queued);
            }
            for (auto& job : fresh)
                start(std::move(job));
            int running = 0;
            const CURLMcode code = curl_multi_perform(multi, &running);
            if (code != CURLM_OK)
                failAll(curl_multi_strerror(code));
            collectFinished();
            // Sleeps until there is socket activity, a libcurl timer is due, a wakeup arrives or
            // one second has passed.
            curl_multi_poll(multi, nullptr, 0, kPollMillis, nullptr);
        }
        // Stopping: the client fails whatever is left, on the main thread.
        for (auto& transfer : active)
            curl_multi_remove_handle(multi, transfer->easy);
        active.clear();
    }

    void post(Result result) {
        // The task holds its own share of the deliveries, so it can still run after the client and
        // this worker are gone.
        TaskQueue::post([d = deliveries, r = std::move(result)] { d->complete(r); });
    }

    void start(Job job) {
        auto transfer = std::make_unique<Transfer>();
        transfer->job = std::move(job);
        transfer->easy = curl_easy_init();
        if (transfer->easy == nullptr || !configure(*transfer) ||
            curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
            // The transfer is not in the active list yet, so it is freed on return, and the
            // request still gets its one completion.
            post(Result::failure(transfer->job.id, "the transfer could not be set up"));
            return;
        }
        active.push_back(std::move(transfer));
    }

    // False when a setting that keeps the transfer safe is refused.
    static bool configure(Transfer& t) {
        CURL* e = t.easy;
        const Job& job = t.job;
        bool ok = true;
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
        // Keeps libcurl from using signals for time-outs, which would be unsafe off the main
        // thread.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
#if LIBCURL_VERSION_NUM >= 0x075500
        ok &= curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        ok &= curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
#else
        ok &= curl_easy_setopt(e, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS) == CURLE_OK;
        ok &= curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS) == CURLE_OK;
#endif
        ok &= curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
        ok &= curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, job.connectTimeout);
        // This limit covers the whole exchange, connecting included: with 30 s to connect and 10 s
        // here, a stalled connection ends after 10 s.
        curl_easy_setopt(e, CURLOPT_TIMEOUT, job.readTimeout);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t.body);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, appendHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t.header);

        for (const auto& line : job.headers) {
            // A failed append returns null and leaves the old list intact; t.headers still points
            // to it, so the destructor frees it.
            curl_slist* grown = curl_slist_append(t.headers, line.c_str());
            if (grown == nullptr)
                return false;
            t.headers = grown;
        }
        if (t.headers)
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);

        // The body is handed over as a buffer that lives in the transfer; never read from stdin.
        const char* body = job.data.empty() ? "" : job.data.data();
        const auto size = static_cast<curl_off_t>(job.data.size());
        switch (job.type) {
            case HttpRequest::Type::GET:
                curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
                break;
            case HttpRequest::Type::POST:
            case HttpRequest::Type::PUT:
                // libcurl does not copy these bytes. The explicit size is needed because the
                // buffer has no terminator and may contain zero bytes.
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, size);
                curl_easy_setopt(e, CURLOPT_POSTFIELDS, body);
                // Replaces only the method word; the body is still sent the way a POST sends it.
                if (job.type == HttpRequest::Type::PUT)
                    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
                break;
            case HttpRequest::Type::DELETE:
                if (!job.data.empty()) {
                    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, size);
                    curl_easy_setopt(e, CURLOPT_POSTFIELDS, body);
                }
                curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE");
                break;
        }
        return ok;
    }

    void collectFinished() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            // Messages are drained until none is left, since several transfers can end in one
            // perform step.
            if (msg->msg != CURLMSG_DONE)
                continue;
            finish(msg->easy_handle, msg->data.result);
        }
    }

    void finish(CURL* easy, CURLcode code) {
        auto it =
            std::find_if(active.begin(), active.end(), [easy](const auto& t) { return t->easy == easy; });
        if (it == active.end())
            return;
        Transfer& t = **it;
        Result r;
        r.id = t.job.id;
        // CURLE_OK means the exchange itself worked, whatever the status: a 500 arrives here as a
        // response, not as an error.
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            r.responded = true;
            r.code = static_cast<int>(status);
            r.body = std::move(t.body);
            r.header = std::move(t.header);
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            r.error = kTimeoutError;
        } else {
            // The transfer's own buffer has the more detailed text, but it can be empty; the
            // generic text for the code then stands in. Either way it is copied before the
            // transfer is erased.
            r.error = t.error[0] != '\0' ? t.error : curl_easy_strerror(code);
        }
        curl_multi_remove_handle(multi, easy);
        // Destroys the transfer and its easy handle, so neither t nor easy may be used after this
        // line.
        active.erase(it);
        post(std::move(r));
    }

    // Ends every active transfer with the same error when the multi handle itself reports one. The
    // loop goes on, so jobs queued later are still tried.
    void failAll(const char* error) {
        for (auto& transfer : active) {
            curl_multi_remove_handle(multi, transfer->easy);
            post(Result::failure(transfer->job.id, error));
        }
        active.clear();
    }
};

CurlHttpClient::CurlHttpClient() : deliveries_(std::make_shared<Deliveries>()) {
    deliveries_->client = this;
}

CurlHttpClient::~CurlHttpClient() {
    if (worker_) {
        {
            std::lock_guard<std::mutex> lock(worker_->mutex);
            worker_->stopping = true;
        }
        curl_multi_wakeup(worker_->multi);
        // After the join no other thread uses the multi handle, and run() has removed its
        // remaining transfers, so it can be cleaned up.
        worker_->thread.join();
        curl_multi_cleanup(worker_->multi);
        worker_.reset();
    }
    // Results the worker posted before it stopped come first; these only reach the rest.
    deliveries_->client = nullptr;
    // Entries are not erased here. If request 7 has a posted result and 8 is unfinished, both get
    // a cancelled result, but the second completion of 7 finds no entry and does nothing.
    for (const auto& entry : deliveries_->inFlight)
        postResult(Result::failure(entry.first, kCancelledError));
}

void CurlHttpClient::send(HttpRequest* request) {
    if (request == nullptr) {
        log("CurlHttpClient::send: no request");
        return;
    }
    // A new id per call lets the same request be sent twice and complete twice. The entry is made
    // before anything can fail, so the failure result below finds its request.
    const uint64_t id = nextId_++;
    deliveries_->inFlight.emplace(id, RefPtr<HttpRequest>(request));

    Job job;
    job.id = id;
    job.url = request->getUrl();
    job.type = request->getRequestType();
    job.data.assign(request->getRequestData(), request->getRequestData() + request->getRequestDataSize());
    job.headers = request->getHeaders();
    job.connectTimeout = connectTimeout_;
    job.readTimeout = readTimeout_;

    if (!startWorker()) {
        postResult(Result::failure(id, "the HTTP client could not start"));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        worker_->queued.push_back(std::move(job));
    }
    // A wakeup sent while the worker is not polling makes its next poll return at once, so a job
    // queued just before the poll does not wait out the second.
    curl_multi_wakeup(worker_->multi);
}

void CurlHttpClient::setTimeoutForConnect(int seconds) {
    // A refused value leaves the earlier one in force: 0 after the default keeps 30.
    if (checkTimeout("connect", seconds))
        connectTimeout_ = seconds;
}

void CurlHttpClient::setTimeoutForRead(int seconds) {
    if (checkTimeout("read", seconds))
        readTimeout_ = seconds;
}

size_t CurlHttpClient::inFlightCount() const {
    return deliveries_->inFlight.size();
}

bool CurlHttpClient::startWorker() {
    if (worker_)
        return true;
    if (!curlReady())
        return false;
    auto worker = std::make_unique<Worker>();
    worker->deliveries = deliveries_;
    worker->multi = curl_multi_init();
    if (worker->multi == nullptr)
        return false;
    try {
        // The thread gets the Worker's address, which stays the same when the unique_ptr is moved
        // below. The multi handle and deliveries must be set by now, as run() uses them
        // immediately.
        worker->thread = std::thread(&Worker::run, worker.get());
    } catch (const std::system_error&) {
        curl_multi_cleanup(worker->multi);
        return false;
    }
    // Set only once the thread runs, so a failed start leaves no worker and the next send() tries
    // again.
    worker_ = std::move(worker);
    return true;
}

void CurlHttpClient::postResult(Result result) {
    TaskQueue::post([d = deliveries_, r = std::move(result)] { d->complete(r); });
}

}  // namespace engine
