/*
 * Supplies the waiting behind the facets' requests, tying each wait to the client's life so that
 * late outcomes are dropped.
 */
#include "cloud/session/cloud_facet.h"

#include "cloud/session/session.h"
#include "core/lambda_delay.h"

CloudFacet::Action CloudFacet::AfterAll(std::size_t count, Action done) {
  // The count is shared through the pointer, and only the call that brings it to zero runs `done`;
  // later calls do nothing.
  return [left = std::make_shared<std::size_t>(count), done = std::move(done)] {
    if (--*left == 0) done();
  };
}

void CloudFacet::Until(std::function<bool()> condition, Action done) {
  // A client that is gone also ends the wait, which would otherwise go on polling; WhileAlive then
  // keeps `done` from running.
  QV::LambdaDelay::Until([client = engine::Ref(this),
                          condition = std::move(condition)] { return !client || condition(); },
                         WhileAlive(std::move(done)));
}

void CloudFacet::AfterThisFrame(std::function<bool()> condition, Action done) {
  QV::LambdaDelay::Frames(1, WhileAlive([=, this] { Until(condition, done); }));
}

std::exception_ptr CloudFacet::ReasonAmong(const std::vector<std::exception_ptr>& errors) {
  return errors.empty() ? std::make_exception_ptr(std::runtime_error("AWSCancelled"))
                        : errors.front();
}

const std::string& CloudFacet::MyId() const { return Facet<CloudSession>().GetUserId(); }
