"""Checks recorded requests against what botocore sends, and signs, for the same calls."""

import json
import sys
from urllib.parse import parse_qs
from xml.etree.ElementTree import canonicalize

import botocore.session
from botocore.auth import S3SigV4Auth, SigV4Auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials
from botocore.serialize import create_serializer

KEYS = Credentials("id", "se/cr+et", "session==")
KEY = {"Id": {"S": "é"}}
OBJECT = {"Bucket": "photos", "Key": "us-east-1:a/b c+é//~.jpg"}
ENDPOINT = {"Address": "did", "ChannelType": "CUSTOM", "User": {"UserId": "me"}}
ITEM = {
    "n": {"N": "-9223372036854775808"}, "b": {"B": b"\0\xff"}, "flag": {"BOOL": False},
    "ss": {"SS": ["a", ""]}, "ns": {"NS": ["1"]}, "bs": {"BS": [b"\1"]},
    "l": {"L": [{"NULL": True}, {"M": {}}]},
}

# In the order of the test that records them.
CALLS = [
    ("dynamodb", "GetItem", dict(
        TableName="Users", Key=KEY, ProjectionExpression="#Projected1, #Projected0, #Projected2",
        ExpressionAttributeNames={"#Projected0": "Taken", "#Projected1": "Name",
                                  "#Projected2": "Count"})),
    ("dynamodb", "PutItem", dict(
        TableName="Users", Item=ITEM, ConditionExpression="attribute_not_exists(#I)",
        ExpressionAttributeNames={"#I": "Id"})),
    ("dynamodb", "UpdateItem", dict(
        TableName="Users", Key=KEY, UpdateExpression="SET n = n + :one",
        ExpressionAttributeValues={":one": {"N": "1"}}, ReturnValues="UPDATED_OLD")),
    ("dynamodb", "DeleteItem", dict(TableName="Users", Key=KEY)),
    ("dynamodb", "Query", dict(
        TableName="Users", IndexName="ByRank", KeyConditionExpression="k = :k",
        ProjectionExpression="#Projected0", ExpressionAttributeNames={"#Projected0": "Name"},
        Select="SPECIFIC_ATTRIBUTES", ExclusiveStartKey=KEY, Limit=50, ScanIndexForward=False,
        ReturnConsumedCapacity="TOTAL")),
    ("s3", "PutObject", dict(OBJECT, Body=b"pixels", ACL="public-read")),
    ("s3", "GetObject", dict(OBJECT, IfNoneMatch='"tag"')),
    ("s3", "DeleteObject", OBJECT),
    ("s3", "DeleteObjects", dict(Bucket="photos", Delete={"Objects": [{"Key": "a<&>"}]})),
    ("s3", "CreateBucket", dict(
        Bucket="photos", CreateBucketConfiguration={"LocationConstraint": "eu-west-1"})),
    ("lambda", "Invoke", dict(
        FunctionName="tuner:live", InvocationType="RequestResponse", Payload=b'{"a":null}')),
    ("sns", "CreatePlatformEndpoint", dict(
        PlatformApplicationArn="arn:app", Token="t+/=&", CustomUserData="me")),
    ("sns", "GetEndpointAttributes", dict(EndpointArn="arn:e")),
    ("sns", "SetEndpointAttributes", dict(
        EndpointArn="arn:e", Attributes={"Enabled": "true", "Token": "t"})),
    ("sns", "Subscribe", dict(TopicArn="arn:t", Protocol="application", Endpoint="arn:e")),
    ("pinpoint", "UpdateEndpoint", dict(
        ApplicationId="app", EndpointId="e 1", EndpointRequest=ENDPOINT)),
    ("pinpoint", "PutEvents", dict(ApplicationId="app", EventsRequest={"BatchItem": {"0": {
        "Endpoint": ENDPOINT,
        "Events": {"0": {"EventType": "Like", "Timestamp": "now", "Attributes": {"a": "b"},
                         "Metrics": {"m": 0.5},
                         "Session": {"Id": "s", "StartTimestamp": "then", "Duration": 0}}}}}})),
]


def expect_equal(what, ours, theirs):
    if ours != theirs:
        sys.exit(f"{what} differs:\n  ours:     {ours}\n  botocore: {theirs}")


def meaning(body, protocol):
    if isinstance(body, bytes):
        body = body.decode()
    if isinstance(body, dict) or not body:
        return body or None
    if protocol == "query":
        return {name: value for name, [value] in parse_qs(body).items()}
    if body.startswith("<"):
        return canonicalize(body)
    return json.loads(body) if body.startswith("{") else body


def compare_contents(sent, model, operation, parameters):
    wanted = create_serializer(model.protocol).serialize_to_request(
        parameters, model.operation_model(operation))
    expect_equal(f"{operation}: the method", sent["method"], wanted["method"])
    expect_equal(f"{operation}: the target", sent["target"], wanted["url_path"])
    for name, value in wanted["headers"].items():
        expect_equal(f"{operation}: {name}", sent["headers"].get(name.lower()), value)
    expect_equal(f"{operation}: the body", meaning(sent["body"], model.protocol),
                 meaning(wanted["body"], model.protocol))


def compare_signature(sent, model, operation):
    headers = sent["headers"]
    _, signed, signature = (field.split("=")[1] for field in headers["authorization"].split(","))
    request = AWSRequest(sent["method"], f"http://{headers['host']}{sent['target']}",
                         {name: headers[name] for name in signed.split(";")}, sent["body"].encode())
    request.context["timestamp"] = headers["x-amz-date"]
    signer = (S3SigV4Auth if model.signing_name == "s3" else SigV4Auth)(
        KEYS, model.signing_name, "eu-west-1")

    expect_equal(f"{operation}: the token", request.headers["x-amz-security-token"], KEYS.token)
    expect_equal(f"{operation}: the digest", headers["x-amz-content-sha256"],
                 signer.payload(request))
    message = signer.string_to_sign(request, signer.canonical_request(request))
    expect_equal(f"{operation}: the signature", signature, signer.signature(message, request))


def main():
    with open(sys.argv[1], encoding="utf-8") as file:
        recorded = json.load(file)
    session = botocore.session.get_session()
    for sent, (service, operation, parameters) in zip(recorded, CALLS, strict=True):
        model = session.get_service_model(service)
        compare_contents(sent, model, operation, parameters)
        compare_signature(sent, model, operation)


if __name__ == "__main__":
    main()
